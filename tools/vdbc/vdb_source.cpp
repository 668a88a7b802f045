// tools/vdbc/vdb_source.cpp
#include "tools/vdbc/vdb_source.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <sstream>

#include "components/engine/checksums.h"
#include "components/engine/engine_limits.h"
#include "components/engine/pattern.h"
#include "components/engine/vdb_format.h"

namespace vdbc {

namespace vdb = zeng::vdb;

namespace {

// Pairs a source keyword with the kind byte stored in a record. KindName and the 'kind' directive
// in ParseSource both search kKinds linearly.
struct KindEntry {
    const char* name;
    uint8_t kind;
};

// Kind 0 has no entry, so 0 can mean "no kind given" in SignatureSource.kind, and CheckSignature
// refuses it. Value 3 has no entry either, so no keyword produces it and KindName prints "?" for
// it.
constexpr KindEntry kKinds[] = {
    {"infected", 1}, {"modification", 2}, {"suspicious", 4}, {"adware", 5},
    {"dialer", 6},   {"joke", 7},         {"riskware", 8},   {"hacktool", 9},
};

// Strips spaces, tabs and carriage returns from both ends and keeps inner ones. A blank input
// gives an empty string. ParseSource uses it for record names.
std::string Trim(const std::string& text)
{
    const size_t first = text.find_first_not_of(" \t\r");
    if (first == std::string::npos)
        return std::string();
    const size_t last = text.find_last_not_of(" \t\r");
    return text.substr(first, last - first + 1);
}

// Base 0 lets strtoull accept decimal, "0x" hex and leading-zero octal, so "16", "0x10" and "020"
// all give 16. Trailing characters, a leading minus (which strtoull would otherwise wrap to a huge
// value) and anything above `limit` are refused, and *value is left untouched.
bool ParseUnsigned(const std::string& text, uint64_t limit, uint64_t* value)
{
    if (text.empty())
        return false;
    char* end = nullptr;
    const unsigned long long parsed = std::strtoull(text.c_str(), &end, 0);
    if (*end != 0 || text[0] == '-' || parsed > limit)
        return false;
    *value = parsed;
    return true;
}

// Follows the same base-0 rules as ParseUnsigned but allows a sign and keeps the int32 range. For
// example "-16" gives -16, while "0x80000000" is refused.
bool ParseSigned(const std::string& text, int32_t* value)
{
    if (text.empty())
        return false;
    char* end = nullptr;
    const long long parsed = std::strtoll(text.c_str(), &end, 0);
    if (*end != 0 || parsed < INT32_MIN || parsed > INT32_MAX)
        return false;
    *value = static_cast<int32_t>(parsed);
    return true;
}

// Returns 0 to 15 for a hex digit in either case, and -1 for any other character; callers test for
// a negative result.
int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Splits a line into tokens: words, and quoted texts kept with their quotes.
bool Tokenize(const std::string& line, std::vector<std::string>* tokens, std::string* error)
{
    // On an empty or blank line the loop ends at once with no tokens, which ParseSource skips.
    size_t i = 0;
    while (i < line.size()) {
        const char c = line[i];
        if (c == ' ' || c == '\t' || c == '\r') {
            ++i;
        } else if (c == '#') {
            break;
        } else if (c == '"') {
            std::string token = "\"";
            ++i;
            bool closed = false;
            while (i < line.size()) {
                // A backslash and the character after it are copied raw, so \" does not close the
                // text. AppendText decodes the escape later.
                if (line[i] == '\\' && i + 1 < line.size()) {
                    token += line[i];
                    token += line[i + 1];
                    i += 2;
                } else if (line[i] == '"') {
                    closed = true;
                    ++i;
                    break;
                } else {
                    token += line[i++];
                }
            }
            // The opening quote stays in the token but the closing one is dropped. A line that
            // ends before the closing quote fails the whole line.
            if (!closed) {
                *error = "unterminated text";
                return false;
            }
            tokens->push_back(token);
        } else {
            const size_t start = i;
            // A word also ends at a quote, so `ab"c"` gives the two tokens `ab` and `"c`.
            while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r' && line[i] != '"')
                ++i;
            tokens->push_back(line.substr(start, i - start));
        }
    }
    return true;
}

// Appends the bytes of a quoted text token (escapes \\ \" \n \r \t \xHH).
bool AppendText(const std::string& token, std::vector<uint8_t>* bytes, std::string* error)
{
    // Starts at 1 to skip the opening quote that Tokenize keeps. The closing quote is not in the
    // token.
    for (size_t i = 1; i < token.size(); ++i) {
        char c = token[i];
        if (c != '\\') {
            bytes->push_back(static_cast<uint8_t>(c));
            continue;
        }
        // A backslash as the last character has nothing to escape and is refused.
        if (++i >= token.size()) {
            *error = "bad escape";
            return false;
        }
        c = token[i];
        if (c == 'n') {
            bytes->push_back('\n');
        } else if (c == 'r') {
            bytes->push_back('\r');
        } else if (c == 't') {
            bytes->push_back('\t');
        } else if (c == 'x' && i + 2 < token.size() && HexDigit(token[i + 1]) >= 0 && HexDigit(token[i + 2]) >= 0) {
            bytes->push_back(static_cast<uint8_t>(HexDigit(token[i + 1]) * 16 + HexDigit(token[i + 2])));
            i += 2;
        } else if (c == '\\' || c == '"') {
            bytes->push_back(static_cast<uint8_t>(c));
        } else {
            *error = "bad escape";
            return false;
        }
    }
    return true;
}

bool ParseByteToken(const std::string& token, uint8_t* value)
{
    // The token must be exactly two hex digits. "4d" gives 0x4D, while "4", "04D" and "0x4D" are
    // refused.
    if (token.size() != 2 || HexDigit(token[0]) < 0 || HexDigit(token[1]) < 0)
        return false;
    *value = static_cast<uint8_t>(HexDigit(token[0]) * 16 + HexDigit(token[1]));
    return true;
}

// Literal bytes: hex pairs and texts, XOR-ed with `key`.
bool ParseLiteralTokens(const std::vector<std::string>& tokens, size_t from, uint8_t key, std::vector<uint8_t>* bytes,
                        std::string* error)
{
    // Each token is first decoded into `plain`, then XOR-ed, so hex pairs and texts both get the
    // key. For example, key 0x5A and token "17" give 0x17 ^ 0x5A = 0x4D, and key 0 stores bytes as
    // written. Bytes are appended and never cleared, which lets several 'content' lines build one
    // file image.
    for (size_t i = from; i < tokens.size(); ++i) {
        const std::string& token = tokens[i];
        std::vector<uint8_t> plain;
        uint8_t value = 0;
        // Tokenize never yields an empty token, so token[0] is always readable.
        if (token[0] == '"') {
            if (!AppendText(token, &plain, error))
                return false;
        } else if (ParseByteToken(token, &value)) {
            plain.push_back(value);
        } else {
            *error = "expected hex bytes or a text, got '" + token + "'";
            return false;
        }
        for (uint8_t b : plain)
            bytes->push_back(static_cast<uint8_t>(b ^ key));
    }
    return true;
}

void AddRun(std::vector<PatternPart>* pattern, const std::vector<uint8_t>& bytes)
{
    if (bytes.empty())
        return;
    // Adjacent runs merge into one element, so "pattern 4D 5A" on one line or across two lines
    // makes one two-byte run. This keeps the element count that CheckSignature limits low. Empty
    // input adds nothing.
    if (!pattern->empty() && !pattern->back().isGap) {
        auto& run = pattern->back().bytes;
        run.insert(run.end(), bytes.begin(), bytes.end());
        return;
    }
    PatternPart part;
    part.bytes = bytes;
    pattern->push_back(part);
}

bool AddGap(std::vector<PatternPart>* pattern, uint32_t minimum, uint32_t maximum)
{
    if (!pattern->empty() && pattern->back().isGap) {
        minimum += pattern->back().minimum;
        maximum += pattern->back().maximum;
        pattern->pop_back();
    }
    // The check runs on the merged bounds. "[0]" (maximum 0), "[8-2]" (minimum above maximum) and
    // sums over 0xFFFF are refused, while a minimum of 0 as in "[0-4]" is allowed.
    if (maximum == 0 || minimum > maximum || maximum > 0xFFFF)
        return false;
    PatternPart part;
    part.isGap = true;
    part.minimum = static_cast<uint16_t>(minimum);
    part.maximum = static_cast<uint16_t>(maximum);
    pattern->push_back(part);
    return true;
}

// "[n]" is a gap of exactly n bytes, "[a-b]" one of a to b bytes.
bool ParseGap(const std::string& token, uint64_t* low, uint64_t* high)
{
    // The caller has already seen the leading '['. A size under 3 refuses "[]" and "[".
    if (token.size() < 3 || token.back() != ']')
        return false;
    const std::string inside = token.substr(1, token.size() - 2);
    const size_t dash = inside.find('-');
    if (dash == std::string::npos) {
        if (!ParseUnsigned(inside, 0xFFFF, low))
            return false;
        *high = *low;
        return true;
    }
    // Splits at the first dash, so "[2-8]" gives low 2 and high 8. "[-3]" fails because its first
    // part is empty. Each bound goes through ParseUnsigned, so "[0x10]" means 16.
    return ParseUnsigned(inside.substr(0, dash), 0xFFFF, low) && ParseUnsigned(inside.substr(dash + 1), 0xFFFF, high);
}

bool ParsePatternTokens(const std::vector<std::string>& tokens, uint8_t key, std::vector<PatternPart>* pattern,
                        std::string* error)
{
    // Starts at 1 to skip the 'pattern' keyword. Parts are appended to `pattern`, so later
    // 'pattern' lines continue the same pattern.
    for (size_t i = 1; i < tokens.size(); ++i) {
        const std::string& token = tokens[i];
        if (token == "??") {
            AddGap(pattern, 1, 1);
        } else if (token[0] == '[') {
            uint64_t low = 0;
            uint64_t high = 0;
            if (!ParseGap(token, &low, &high) ||
                !AddGap(pattern, static_cast<uint32_t>(low), static_cast<uint32_t>(high))) {
                *error = "bad gap '" + token + "'";
                return false;
            }
        } else {
            std::vector<uint8_t> bytes;
            // A literal token is parsed on its own as a one-element list starting at 0. The XOR
            // key in force when the line is read applies.
            if (!ParseLiteralTokens({token}, 0, key, &bytes, error))
                return false;
            AddRun(pattern, bytes);
        }
    }
    return true;
}

// The body bytes of a pattern record, as the engine reads them.
std::vector<uint8_t> PatternBody(const SignatureSource& signature)
{
    std::vector<uint8_t> body;
    // Layout: anchor mode byte, offset as 4 little-endian bytes, element count byte, then each
    // element. The offset is stored as uint32, so "at entry -16" is written F0 FF FF FF.
    body.push_back(signature.anchorMode);
    const uint32_t offset = static_cast<uint32_t>(signature.anchorOffset);
    for (int i = 0; i < 4; ++i)
        body.push_back(static_cast<uint8_t>(offset >> (8 * i)));
    // The element count takes one byte. CheckSignature limits it through zeng::kMaxPatternElements
    // before a record is written.
    body.push_back(static_cast<uint8_t>(signature.pattern.size()));
    for (const PatternPart& part : signature.pattern) {
        // A gap is its tag, then minimum and maximum as little-endian 16-bit values, 5 bytes in
        // all. A run is its tag and a 16-bit length followed by the bytes. For example, one 2-byte
        // run plus one gap gives 6 + 5 + 5 = 16 body bytes.
        if (part.isGap) {
            body.push_back(vdb::kElementGap);
            body.push_back(static_cast<uint8_t>(part.minimum));
            body.push_back(static_cast<uint8_t>(part.minimum >> 8));
            body.push_back(static_cast<uint8_t>(part.maximum));
            body.push_back(static_cast<uint8_t>(part.maximum >> 8));
        } else {
            body.push_back(vdb::kElementBytes);
            body.push_back(static_cast<uint8_t>(part.bytes.size()));
            body.push_back(static_cast<uint8_t>(part.bytes.size() >> 8));
            body.insert(body.end(), part.bytes.begin(), part.bytes.end());
        }
    }
    return body;
}

// The body bytes of a boot-sector record: its header, then its pattern.
std::vector<uint8_t> BootBody(const SignatureSource& signature)
{
    std::vector<uint8_t> body;
    // An objects byte of 0 means no 'objects' line was given and is written as
    // vdb::kBootObjectsAll. The cure byte and the saved location as little-endian 16 bits follow.
    body.push_back(signature.bootObjects != 0 ? signature.bootObjects : static_cast<uint8_t>(vdb::kBootObjectsAll));
    body.push_back(signature.bootCure);
    body.push_back(static_cast<uint8_t>(signature.bootSavedAt));
    body.push_back(static_cast<uint8_t>(signature.bootSavedAt >> 8));
    // CheckSignature skips vdb::kBootHeaderLength bytes of this body to reach the pattern, so the
    // four header bytes written here and that constant must agree.
    const std::vector<uint8_t> pattern = PatternBody(signature);
    body.insert(body.end(), pattern.begin(), pattern.end());
    return body;
}

bool CheckSignature(const SignatureSource& signature, std::string* error)
{
    // Runs when a record's 'end' is read. It builds the same body bytes WriteDatabase will emit
    // and hands them to zeng::ParsePattern, so pattern rules beyond emptiness and element count
    // are the engine parser's own.
    if (signature.kind == 0) {
        *error = "no kind";
        return false;
    }
    // The name is written with a trailing zero, so name plus terminator must fit in
    // zeng::kMaxNameLength bytes.
    if (signature.name.empty() || signature.name.size() >= zeng::kMaxNameLength) {
        *error = "the name must have 1 to " + std::to_string(zeng::kMaxNameLength - 1) + " characters";
        return false;
    }
    if (signature.type == vdb::kRecordBootSector) {
        const std::vector<uint8_t> body = BootBody(signature);
        zeng::PatternElement elements[zeng::kMaxPatternElements];
        zeng::Pattern pattern;
        // Only 'at start N' and 'at anywhere' are allowed for boot records.
        const bool anchored = signature.anchorMode == vdb::kAnchorStart || signature.anchorMode == vdb::kAnchorAnywhere;
        if (signature.pattern.empty() || signature.pattern.size() > zeng::kMaxPatternElements || !anchored ||
            !zeng::ParsePattern(body.data() + vdb::kBootHeaderLength,
                                static_cast<uint32_t>(body.size() - vdb::kBootHeaderLength), elements, &pattern) ||
            (signature.anchorMode == vdb::kAnchorStart
                 ? static_cast<uint32_t>(signature.anchorOffset) + pattern.span > vdb::kBootSectorBytes
                 : pattern.span > vdb::kBootSectorBytes)) {
            *error = "a boot pattern is anchored 'at start N' or 'at anywhere' and lies inside the 512-byte sector";
            return false;
        }
        // The saved location is checked only when the cure is 'saved'. Its
        // kBootSavedLocationLength bytes must end inside the sector.
        if (signature.bootCure == vdb::kBootCureSaved &&
            signature.bootSavedAt + vdb::kBootSavedLocationLength > vdb::kBootSectorBytes) {
            *error = "the saved sector's location must lie inside the 512-byte sector";
            return false;
        }
    }
    if (signature.type == vdb::kRecordPattern) {
        // A run longer than 0xFFFF is refused here, because PatternBody writes run lengths in 16
        // bits and a longer one would wrap.
        for (const PatternPart& part : signature.pattern)
            if (!part.isGap && part.bytes.size() > 0xFFFF) {
                *error = "a byte run is too long";
                return false;
            }
        const std::vector<uint8_t> body = PatternBody(signature);
        zeng::PatternElement elements[zeng::kMaxPatternElements];
        zeng::Pattern pattern;
        if (signature.pattern.empty() || signature.pattern.size() > zeng::kMaxPatternElements ||
            !zeng::ParsePattern(body.data(), static_cast<uint32_t>(body.size()), elements, &pattern)) {
            *error = "the pattern is empty, spans more than " + std::to_string(zeng::kMaxPatternSpan) +
                     " bytes, has more than " + std::to_string(zeng::kMaxPatternElements) +
                     " parts, or (matching anywhere) has no run of " + std::to_string(zeng::kMinAnchorLength) +
                     " fixed bytes";
            return false;
        }
    }
    bool deletes = false;
    // Boot records' 'cure' lines set bootCure instead of adding steps, so for them this loop
    // normally sees no steps.
    for (const CureStepSource& step : signature.cure) {
        deletes = deletes || step.kind == vdb::kCureDelete;
        if (step.kind == vdb::kCureRestore && (step.bytes.empty() || step.bytes.size() > zeng::kMaxRestoreLength)) {
            *error = "a restore step needs 1 to " + std::to_string(zeng::kMaxRestoreLength) + " bytes";
            return false;
        }
    }
    // A delete step must be the only step, and no recipe may exceed zeng::kMaxCureSteps steps,
    // whichever step kinds it holds.
    if ((deletes && signature.cure.size() != 1) || signature.cure.size() > zeng::kMaxCureSteps) {
        *error =
            "'cure delete' stands alone, and a recipe has at most " + std::to_string(zeng::kMaxCureSteps) + " steps";
        return false;
    }
    return true;
}

std::vector<uint8_t> RecipeBytes(const std::vector<CureStepSource>& cure)
{
    // Each step starts with its kind byte. Delete has nothing more. Truncate adds its offset as 4
    // little-endian bytes. Restore adds the offset, a 16-bit length and the bytes, so "cure
    // restore 0x3C "MZ"" takes 1 + 4 + 2 + 2 = 9 bytes. No steps give an empty recipe.
    std::vector<uint8_t> recipe;
    for (const CureStepSource& step : cure) {
        recipe.push_back(step.kind);
        if (step.kind == vdb::kCureDelete)
            continue;
        for (int i = 0; i < 4; ++i)
            recipe.push_back(static_cast<uint8_t>(step.offset >> (8 * i)));
        if (step.kind == vdb::kCureRestore) {
            recipe.push_back(static_cast<uint8_t>(step.bytes.size()));
            recipe.push_back(static_cast<uint8_t>(step.bytes.size() >> 8));
            recipe.insert(recipe.end(), step.bytes.begin(), step.bytes.end());
        }
    }
    return recipe;
}

// Overwrites two bytes in place, so `out` must already reach at + 1. Bits of `value` above 16 are
// dropped.
void PutLe16(std::vector<uint8_t>& out, size_t at, uint32_t value)
{
    out[at] = static_cast<uint8_t>(value);
    out[at + 1] = static_cast<uint8_t>(value >> 8);
}

// Writes four bytes in place, least significant first. `out` must already reach at + 3.
void PutLe32(std::vector<uint8_t>& out, size_t at, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        out[at + i] = static_cast<uint8_t>(value >> (8 * i));
}

}  // namespace

// The reverse of the 'kind' lookup. A kind with no keyword, such as 0 or 3, gives "?".
const char* KindName(uint8_t kind)
{
    for (const KindEntry& entry : kKinds)
        if (entry.kind == kind)
            return entry.name;
    return "?";
}

// Works as a line-by-line state machine. Outside a record only 'signature', 'hash' or 'boot' may
// start a line. Inside one, directives fill parsed.back() until 'end' validates it with
// CheckSignature. On success *signatures is replaced as a whole; on failure it is left unchanged.
bool ParseSource(const std::string& text, std::vector<SignatureSource>* signatures, std::string* error)
{
    std::vector<SignatureSource> parsed;
    std::istringstream lines(text);
    std::string line;
    // Counts lines from 1, so error messages name the line as an editor shows it.
    int number = 0;
    bool inRecord = false;
    uint8_t key = 0;
    std::vector<uint8_t> content;
    bool haveContent = false;
    bool haveHash = false;
    // Every per-line error goes through here to get the "line N: " prefix. CheckSignature failures
    // use the record's first line instead.
    auto fail = [&](const std::string& what) {
        *error = "line " + std::to_string(number) + ": " + what;
        return false;
    };
    while (std::getline(lines, line)) {
        ++number;
        std::vector<std::string> tokens;
        std::string tokenError;
        if (!Tokenize(line, &tokens, &tokenError))
            return fail(tokenError);
        if (tokens.empty())
            continue;
        const std::string& word = tokens[0];
        if (!inRecord) {
            if (word != "signature" && word != "hash" && word != "boot")
                return fail("expected 'signature', 'hash' or 'boot', got '" + word + "'");
            SignatureSource signature;
            signature.line = number;
            signature.type = word == "signature" ? vdb::kRecordPattern
                             : word == "hash"    ? vdb::kRecordFileHash
                                                 : vdb::kRecordBootSector;
            // The name is the raw rest of the line after the keyword, not the tokens. Inner
            // spaces, quotes and even '#' stay, so "signature Test A # x" is named "Test A # x".
            // An empty name passes here but fails at 'end'.
            const size_t at = line.find(word) + word.size();
            signature.name = Trim(line.substr(at));
            parsed.push_back(signature);
            inRecord = true;
            // The XOR key and the hash-record state reset with each record, so an 'xor' line never
            // reaches the next record.
            key = 0;
            content.clear();
            haveContent = false;
            haveHash = false;
            continue;
        }
        // This reference stays valid because nothing is pushed to `parsed` while a record is open.
        SignatureSource& current = parsed.back();
        const bool isBoot = current.type == vdb::kRecordBootSector;
        // Boot records count as pattern records for 'at' and 'pattern'. 'content', 'size' and
        // 'fnv64' are open only to hash records.
        const bool isPattern = current.type == vdb::kRecordPattern || isBoot;
        if (word == "end") {
            if (current.type == vdb::kRecordFileHash) {
                // Refuses a hash record that has both 'content' and 'size'/'fnv64', or neither.
                if (haveContent == haveHash)
                    return fail("a hash record needs either 'content' or 'size' with 'fnv64'");
                if (haveContent) {
                    current.fileSize = static_cast<uint32_t>(content.size());
                    current.fileHash =
                        zeng::Fnv64Update(zeng::kFnv64Start, content.data(), static_cast<uint32_t>(content.size()));
                }
            }
            std::string problem;
            if (!CheckSignature(current, &problem)) {
                *error = "record at line " + std::to_string(current.line) + " (" + current.name + "): " + problem;
                return false;
            }
            inRecord = false;
        } else if (word == "kind" && tokens.size() == 2) {
            current.kind = 0;
            for (const KindEntry& entry : kKinds)
                if (tokens[1] == entry.name)
                    current.kind = entry.kind;
            if (current.kind == 0)
                return fail("unknown kind '" + tokens[1] + "'");
        } else if (word == "xor" && tokens.size() == 2) {
            uint8_t value = 0;
            if (!ParseByteToken(tokens[1], &value))
                return fail("'xor' takes one hex byte");
            key = value;
        } else if (word == "at" && isPattern && tokens.size() >= 2) {
            const std::string& mode = tokens[1];
            int32_t offset = 0;
            if (mode == "anywhere" && tokens.size() == 2) {
                current.anchorMode = vdb::kAnchorAnywhere;
            } else if (tokens.size() == 3 && ParseSigned(tokens[2], &offset) && (mode == "entry" || offset >= 0) &&
                       (mode == "start" || mode == "entry" || mode == "end")) {
                current.anchorMode = mode == "start"   ? vdb::kAnchorStart
                                     : mode == "entry" ? vdb::kAnchorEntryPoint
                                                       : vdb::kAnchorEnd;
                current.anchorOffset = offset;
            } else {
                return fail("expected 'at anywhere', 'at start N', 'at entry N' or 'at end N'");
            }
        } else if (word == "pattern" && isPattern) {
            std::string problem;
            if (!ParsePatternTokens(tokens, key, &current.pattern, &problem))
                return fail(problem);
        } else if (word == "content" && !isPattern) {
            std::string problem;
            if (!ParseLiteralTokens(tokens, 1, key, &content, &problem))
                return fail(problem);
            haveContent = true;
        } else if (word == "size" && !isPattern && tokens.size() == 2) {
            uint64_t value = 0;
            if (!ParseUnsigned(tokens[1], 0xFFFFFFFFu, &value))
                return fail("bad size");
            current.fileSize = static_cast<uint32_t>(value);
            haveHash = true;
        } else if (word == "fnv64" && !isPattern && tokens.size() == 2) {
            uint64_t value = 0;
            // The "0x" prefix forces hex, so a value with a leading zero such as
            // "0123456789ABCDEF" is not read as octal. A value already prefixed with "0x" fails.
            if (!ParseUnsigned("0x" + tokens[1], UINT64_MAX, &value))
                return fail("bad fnv64 value");
            current.fileHash = value;
            haveHash = true;
        } else if (word == "objects" && isBoot && tokens.size() >= 2) {
            // Each 'objects' line replaces the earlier set. Words OR their bits together, so a
            // repeated word changes nothing.
            current.bootObjects = 0;
            for (size_t i = 1; i < tokens.size(); ++i) {
                if (tokens[i] == "mbr")
                    current.bootObjects |= vdb::kBootObjectMbr;
                else if (tokens[i] == "floppy")
                    current.bootObjects |= vdb::kBootObjectFloppy;
                else if (tokens[i] == "partition")
                    current.bootObjects |= vdb::kBootObjectPartition;
                else
                    return fail("boot objects are 'mbr', 'floppy' and 'partition'");
            }
        } else if (word == "cure" && isBoot) {
            uint64_t value = 0;
            if (tokens.size() == 3 && tokens[1] == "saved" && ParseUnsigned(tokens[2], 0xFFFF, &value)) {
                current.bootCure = vdb::kBootCureSaved;
                current.bootSavedAt = static_cast<uint16_t>(value);
            } else if (tokens.size() == 2 && tokens[1] == "standard") {
                current.bootCure = vdb::kBootCureStandard;
            } else {
                return fail("a boot record is cured by 'cure saved OFFSET' or 'cure standard'");
            }
        } else if (word == "cure" && tokens.size() >= 2) {
            CureStepSource step;
            uint64_t value = 0;
            if (tokens[1] == "delete" && tokens.size() == 2) {
                step.kind = vdb::kCureDelete;
            } else if (tokens[1] == "truncate" && tokens.size() == 3 && ParseUnsigned(tokens[2], 0xFFFFFFFFu, &value)) {
                step.kind = vdb::kCureTruncate;
                step.offset = static_cast<uint32_t>(value);
            } else if (tokens[1] == "restore" && tokens.size() >= 4 && ParseUnsigned(tokens[2], 0xFFFFFFFFu, &value)) {
                step.kind = vdb::kCureRestore;
                step.offset = static_cast<uint32_t>(value);
                std::string problem;
                if (!ParseLiteralTokens(tokens, 3, key, &step.bytes, &problem))
                    return fail(problem);
            } else {
                return fail("expected 'cure delete', 'cure truncate LENGTH' or 'cure restore OFFSET BYTES'");
            }
            current.cure.push_back(step);
        } else {
            return fail("unexpected '" + word + "'");
        }
    }
    // The text ended inside a record. The line reported is the last line read.
    if (inRecord)
        return fail("missing 'end'");
    *signatures = std::move(parsed);
    return true;
}

std::vector<uint8_t> WriteDatabase(const HeaderFields& header, const std::vector<SignatureSource>& signatures)
{
    // Records are built first, because the body header needs their total length and a checksum
    // over them. Records are not checked here; lengths go through PutLe16 and lose bits above 16,
    // so signatures should come from ParseSource.
    std::vector<uint8_t> records;
    for (const SignatureSource& signature : signatures) {
        // A hash record gets a zero-filled body of kHashBodyLength. Size and hash are written into
        // it after insertion.
        const std::vector<uint8_t> body = signature.type == vdb::kRecordPattern ? PatternBody(signature)
                                          : signature.type == vdb::kRecordBootSector
                                              ? BootBody(signature)
                                              : std::vector<uint8_t>(vdb::kHashBodyLength);
        const std::vector<uint8_t> recipe = RecipeBytes(signature.cure);
        // The name length counts the terminating zero, so name "A" stores a length of 2.
        const uint32_t nameLength = static_cast<uint32_t>(signature.name.size() + 1);
        const size_t at = records.size();
        // Resizing zero-fills the fixed header, so any header bytes not set below stay 0.
        records.resize(at + vdb::kRecordHeaderLength);
        PutLe32(records, at + vdb::kRecordLengthOffset,
                static_cast<uint32_t>(vdb::kRecordHeaderLength + nameLength + body.size() + recipe.size()));
        records[at + vdb::kRecordTypeOffset] = signature.type;
        records[at + vdb::kRecordKindOffset] = signature.kind;
        PutLe16(records, at + vdb::kRecordNameLengthOffset, nameLength);
        PutLe16(records, at + vdb::kRecordBodyLengthOffset, static_cast<uint32_t>(body.size()));
        PutLe16(records, at + vdb::kRecordRecipeLengthOffset, static_cast<uint32_t>(recipe.size()));
        records.insert(records.end(), signature.name.begin(), signature.name.end());
        records.push_back(0);
        const size_t bodyAt = records.size();
        records.insert(records.end(), body.begin(), body.end());
        if (signature.type == vdb::kRecordFileHash) {
            // Writes the file size, then the low and high halves of the 64-bit hash, each as 32
            // little-endian bits. This fills the first 12 body bytes.
            PutLe32(records, bodyAt, signature.fileSize);
            PutLe32(records, bodyAt + 4, static_cast<uint32_t>(signature.fileHash));
            PutLe32(records, bodyAt + 8, static_cast<uint32_t>(signature.fileHash >> 32));
        }
        records.insert(records.end(), recipe.begin(), recipe.end());
    }

    // Both headers start zero-filled and are then filled field by field. The record count goes
    // into each of them.
    std::vector<uint8_t> out(vdb::kHeaderLength + vdb::kBodyHeaderLength);
    std::copy(vdb::kSignature, vdb::kSignature + 4, out.begin() + vdb::kSignatureOffset);
    std::copy(vdb::kTag, vdb::kTag + 4, out.begin() + vdb::kTagOffset);
    PutLe32(out, vdb::kRecordCountOffset, static_cast<uint32_t>(signatures.size()));
    PutLe16(out, vdb::kVersionOffset, header.version);
    PutLe16(out, vdb::kPackedDateOffset, header.packedDate);
    PutLe16(out, vdb::kSequenceOffset, header.sequence);
    // The add-on number keeps its low 15 bits, and the main flag is ORed on top. For example,
    // addOn 5 with --main gives 5 | kMainDatabaseFlag.
    PutLe16(out, vdb::kAddOnOffset, (header.addOn & 0x7FFFu) | (header.main ? vdb::kMainDatabaseFlag : 0u));
    PutLe32(out, vdb::kCreationTimeOffset, header.creationTime);
    const size_t body = vdb::kHeaderLength;
    std::copy(vdb::kBodyMagic, vdb::kBodyMagic + 4, out.begin() + body + vdb::kBodyMagicOffset);
    PutLe16(out, body + vdb::kBodyFormatOffset, vdb::kFormatVersion);
    PutLe32(out, body + vdb::kBodyCountOffset, static_cast<uint32_t>(signatures.size()));
    PutLe32(out, body + vdb::kBodyLengthOffset, static_cast<uint32_t>(records.size()));
    // The checksum covers the body header only up to its own field, then every record in order. It
    // is written last so that it is not part of its own input.
    uint32_t crc = zeng::Crc32Update(0, out.data() + body, vdb::kBodyCrcOffset);
    crc = zeng::Crc32Update(crc, records.data(), static_cast<uint32_t>(records.size()));
    PutLe32(out, body + vdb::kBodyCrcOffset, crc);
    out.insert(out.end(), records.begin(), records.end());
    return out;
}

bool ParseVersion(const std::string& text, uint16_t* hundredths)
{
    unsigned major = 0;
    unsigned minor = 0;
    char extra = 0;
    // The version must have exactly two digits after the first dot. "1.05" gives 105, while "1.5"
    // and "1.050" fail the length test and "1.05x" makes sscanf return 3.
    if (std::sscanf(text.c_str(), "%u.%2u%c", &major, &minor, &extra) != 2 || text.find('.') + 3 != text.size())
        return false;
    // Refuses values that do not fit 16 bits, such as "655.36", which gives 65536.
    if (major * 100 + minor > 0xFFFF)
        return false;
    *hundredths = static_cast<uint16_t>(major * 100 + minor);
    return true;
}

bool ParseDate(const std::string& text, uint16_t* packedDate)
{
    unsigned year = 0;
    unsigned month = 0;
    unsigned day = 0;
    char extra = 0;
    if (std::sscanf(text.c_str(), "%u-%u-%u%c", &year, &month, &day, &extra) != 3)
        return false;
    // The year must lie within 15 of 1998 so that it fits the 4 bits FormatPackedDate reads. Each
    // day from 1 to 31 is accepted in every month.
    if (year < 1998 || year > 1998 + 15 || month < 1 || month > 12 || day < 1 || day > 31)
        return false;
    *packedDate = static_cast<uint16_t>(day | (month << 5) | ((year - 1998) << 9));
    return true;
}

std::string FormatPackedDate(uint16_t packedDate)
{
    char text[16];
    // The reverse of ParseDate. 3687 gives year 1998 + 7, month (3687 >> 5) & 15 = 3 and day 7,
    // printed as "2005-03-07". Bits above 12 are ignored.
    std::snprintf(text, sizeof(text), "%04u-%02u-%02u", 1998u + ((packedDate >> 9) & 0x0F), (packedDate >> 5) & 0x0Fu,
                  packedDate & 0x1Fu);
    return text;
}

}  // namespace vdbc
