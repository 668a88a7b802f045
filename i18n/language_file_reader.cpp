// i18n/language_file_reader.cpp
#include "i18n/language_file_reader.h"

#include "i18n/language_lines.h"
#include "i18n/message_ids.h"
#include "i18n/splay_decoder.h"

namespace zorva::i18n {

bool ReadLanguageHeader(ByteSource& file, LanguageHeader* header)
{
    size_t have = 0;
    // `Read` may deliver fewer bytes than asked, so it loops. A 0 means end or error, and the
    // header is then incomplete.
    while (have < header->size()) {
        const size_t got = file.Read(header->data() + have, header->size() - have);
        if (got == 0) return false;
        have += got;
    }
    return true;
}

uint32_t ReadLanguageBody(ByteSource& body, LanguageTextSink* sink)
{
    SplayDecoder decoder(body);
    BodyLineReader lines(decoder);
    std::string line;

    // All five header lines must exist, otherwise no message is taken and 0 is returned.
    for (int index = 0; index < kBodyHeaderLines; ++index) {
        if (!lines.Next(&line)) return 0;
        if (index < 2) {
            const std::string row = LineText(line, true);
            // A keyboard row that is not exactly 53 characters after unquoting is silently
            // ignored.
            if (row.size() == kKeyboardRowLength && sink != nullptr) sink->KeyboardRow(index, row);
        }
    }
    if (sink != nullptr) sink->BeginMessages();

    uint32_t taken = 0;
    bool taking = true;  // lines before the first marker are taken
    // Stops at `kMessageCount`, so surplus lines are never read. A short body simply returns fewer
    // texts.
    while (taken < kMessageCount && lines.Next(&line)) {
        bool ownSection = false;
        switch (ClassifyMessageLine(line, &ownSection)) {
            case MessageLineKind::kSkipped:
                break;
            case MessageLineKind::kSectionMarker:
                // A marker of another program's section stops taking until this program's marker
                // appears again.
                taking = ownSection;
                break;
            case MessageLineKind::kText:
                if (taking) {
                    if (sink != nullptr) sink->MessageText(taken, LineText(line, false));
                    // The count grows even without a sink, so count-only mode returns the same
                    // number as a real load.
                    ++taken;
                }
                break;
        }
    }
    return taken;
}

}  // namespace zorva::i18n
