// components/engine/formats/container_reader.cpp
#include "components/engine/formats/container_reader.h"

namespace zeng {

namespace {

// Enough for a mail's first header block; a TAR header needs 512.
constexpr uint32_t kProbeBytes = 8192;

}  // namespace

// Reads up to kProbeBytes from offset 0 into a heap buffer and tries the signature tests in a
// fixed order, so the first match wins. ZIP is tried first, then GZIP, TAR and mail. Only when
// none matches, random access is allowed and at least 4 bytes were read does it search the end for
// a ZIP directory. The third argument to that search is true when the data does not begin with
// "MZ".
ContainerFormat ProbeContainer(const Allocator& allocator, const ByteSource& source, bool randomAccess)
{
    auto* head = static_cast<uint8_t*>(allocator.allocate(allocator.context, kProbeBytes));
    if (head == nullptr)
        return ContainerFormat::kNone;
    // Never asks for more than the source holds. A 100-byte source reads 100 bytes; an empty
    // source skips the read, and every test then sees length 0.
    uint32_t want = source.size < kProbeBytes ? static_cast<uint32_t>(source.size) : kProbeBytes;
    int32_t got = want == 0 ? 0 : source.readAt(source.context, 0, head, want);
    // A read error (-1) counts as zero bytes read, so every test fails and the answer is kNone
    // rather than an error.
    uint32_t length = got > 0 ? static_cast<uint32_t>(got) : 0;
    ContainerFormat format = ContainerFormat::kNone;
    if (LooksLikeZip(head, length))
        format = ContainerFormat::kZip;
    else if (LooksLikeGzip(head, length))
        format = ContainerFormat::kGzip;
    else if (LooksLikeTar(head, length))
        format = ContainerFormat::kTar;
    else if (LooksLikeMail(head, length))
        format = ContainerFormat::kMail;
    else if (randomAccess && length >= 4 &&
             HasZipDirectoryAtEnd(allocator, source, !(head[0] == 'M' && head[1] == 'Z')))
        format = ContainerFormat::kZip;  // a self-extractor, or a ZIP whose first local header is damaged
    // Every path after a successful allocation reaches this release, whichever format was chosen.
    allocator.release(allocator.context, head);
    return format;
}

// Clears the format before opening, so a failed open leaves a reader that NextContainerMember
// answers with kResNoMoreMembers and CloseContainerReader leaves alone. Asking for kNone answers
// kResBadArchiveHeader.
int32_t OpenContainerReader(ContainerReader* reader, ContainerFormat format, const Allocator& allocator,
                            const ByteSource& source, const char* name)
{
    reader->format = ContainerFormat::kNone;
    int32_t problems = result::kResBadArchiveHeader;
    switch (format) {
    case ContainerFormat::kZip:
        problems = OpenZipReader(&reader->as.zip, allocator, source);
        break;
    case ContainerFormat::kTar:
        problems = OpenTarReader(&reader->as.tar, allocator, source);
        break;
    case ContainerFormat::kGzip:
        problems = OpenGzipReader(&reader->as.gzip, source, name);
        break;
    case ContainerFormat::kMail:
        problems = OpenMailReader(&reader->as.mail, allocator, source);
        break;
    case ContainerFormat::kNone:
        break;
    }
    // The format is recorded only when its reader opened without problem bits; that record is what
    // later calls dispatch on.
    if (problems == 0)
        reader->format = format;
    return problems;
}

int32_t NextContainerMember(ContainerReader* reader, MemberInfo* info)
{
    switch (reader->format) {
    case ContainerFormat::kZip:
        return NextZipMember(&reader->as.zip, info);
    case ContainerFormat::kTar:
        return NextTarMember(&reader->as.tar, info);
    case ContainerFormat::kGzip:
        return NextGzipMember(&reader->as.gzip, info);
    case ContainerFormat::kMail:
        return NextMailMember(&reader->as.mail, info);
    case ContainerFormat::kNone:
        break;
    }
    return result::kResNoMoreMembers;
}

// Only ZIP and mail readers have a close step here; TAR and GZIP readers are just forgotten.
// Because the format becomes kNone, a second call closes nothing.
void CloseContainerReader(ContainerReader* reader)
{
    if (reader->format == ContainerFormat::kZip)
        CloseZipReader(&reader->as.zip);
    else if (reader->format == ContainerFormat::kMail)
        CloseMailReader(&reader->as.mail);
    reader->format = ContainerFormat::kNone;
}

}  // namespace zeng
