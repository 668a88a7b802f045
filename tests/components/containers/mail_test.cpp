// tests/components/containers/mail_test.cpp
// MIME mail files: the parts are the members, decoded from base64,
// quoted-printable and uuencode, named by their file names; attached mails
// are nested; every message of an mbox file counts.
#include <gtest/gtest.h>

#include "components/containers/container_test_host.h"
#include "components/containers/fake_scanner.h"
#include "components/engine/engine_containers.h"
#include "components/engine/formats/container_limits.h"
#include "components/engine/formats/mail.h"
#include "core/engine/engine_api.h"

namespace containers_test {
namespace {

namespace api = zorva::engine;

// Fixture that stores a mail text under a name in the test host's files and walks it as a
// container. SetUp empties ScannedObjects() before each test, so that list starts empty every
// time.
class MailTest : public ::testing::Test {
protected:
    void SetUp() override { ScannedObjects().clear(); }

    // The default name is a Windows-style path. Member names asserted below are this name, then
    // '/', then the part name, e.g. "C:\\mail\\m.eml/setup.exe". Storing into host.files replaces
    // any earlier text under the same name, so a loop can reuse one name.
    WalkRecord Walk(const std::string& mail, const std::string& name = "C:\\mail\\m.eml")
    {
        host.files[name] = ToBytes(mail);
        WalkRecord record;
        WalkContainer(name, &record);
        return record;
    }

    ContainerTestHost host;
};

TEST_F(MailTest, PartsAreDecodedAndNamed)
{
    // The attachment is 5000 bytes from RandomBytes followed by MarkerText(). That is far longer
    // than the 512-byte head compared below.
    Bytes program = Concat(RandomBytes(5000, 1), ToBytes(MarkerText()));
    // The outer multipart/mixed folds its boundary parameter onto a tab-led continuation line and
    // has a preamble. It holds a nested multipart/alternative with a quoted-printable text part
    // and an HTML part. Next comes a base64 attachment whose Content-Disposition filename differs
    // from its Content-Type name. An epilogue follows the closing delimiter.
    std::string mail =
        "Return-Path: <a@example.org>\r\n"
        "From: A <a@example.org>\r\n"
        "Subject: files\r\n"
        "MIME-Version: 1.0\r\n"
        "Content-Type: multipart/mixed;\r\n"
        "\tboundary=\"==outer==\"\r\n"
        "\r\n"
        "This is a multi-part message.\r\n"
        "--==outer==\r\n"
        "Content-Type: multipart/alternative; boundary=inner\r\n"
        "\r\n"
        "--inner\r\n"
        "Content-Type: text/plain; charset=us-ascii\r\n"
        "Content-Transfer-Encoding: quoted-printable\r\n"
        "\r\n"
        "Caf=C3=A9 au lait, a long line that is wrapped=\r\n"
        " here.\r\n"
        "--inner\r\n"
        "Content-Type: text/html\r\n"
        "\r\n"
        "<html>hello</html>\r\n"
        "--inner--\r\n"
        "--==outer==\r\n"
        "Content-Type: application/octet-stream; name=\"ignored.bin\"\r\n"
        "Content-Transfer-Encoding: base64\r\n"
        "Content-Disposition: attachment; filename=\"setup.exe\"\r\n"
        "\r\n" +
        Base64(program) +
        "\r\n"
        "--==outer==--\r\n"
        "epilogue\r\n";
    WalkRecord walk = Walk(mail);
    EXPECT_EQ(walk.types["C:\\mail\\m.eml"], zeng::kContainerMail);
    // The preamble and epilogue give no member, and the nested multipart is flattened into its two
    // leaves. So there are exactly three members, and the attachment is the third.
    ASSERT_EQ(walk.members.size(), 3u);
    // A part with no file name is named "part" plus its one-based position, with an extension from
    // its type. Here text/plain gives part1.txt and text/html gives part2.htm.
    EXPECT_EQ(walk.members[0].fullName, "C:\\mail\\m.eml/part1.txt");
    // Each "=XX" escape becomes one byte. The soft break "=\r\n" joins the two lines, so "wrapped"
    // and " here." meet with no line break between them.
    EXPECT_EQ(ToString(FindScanned(walk.members[0].fullName)->data),
              "Caf\xC3\xA9 au lait, a long line that is wrapped here.");
    EXPECT_EQ(walk.members[1].fullName, "C:\\mail\\m.eml/part2.htm");
    EXPECT_EQ(ToString(FindScanned(walk.members[1].fullName)->data), "<html>hello</html>");
    const WalkedMember& attachment = walk.members[2];
    // The Content-Disposition filename is used, not the Content-Type name "ignored.bin".
    EXPECT_EQ(attachment.fullName, "C:\\mail\\m.eml/setup.exe");
    EXPECT_EQ(attachment.size, program.size());
    // head holds the first 512 decoded bytes of the member.
    EXPECT_TRUE(attachment.head == Bytes(program.begin(), program.begin() + 512));
    EXPECT_EQ(attachment.result, static_cast<int32_t>(api::kResDetected1));
    EXPECT_TRUE(FindScanned(attachment.fullName)->data == program);
    // By the end of the walk, every allocation made through the host has been released.
    EXPECT_EQ(host.liveAllocations, 0);
}

TEST_F(MailTest, FileNamesInEncodedForms)
{
    struct Case {
        const char* header;
        const char* expected;
    };
    // These cases cover a name in plain form and the RFC 2231 percent-escaped form, where one
    // escaped non-ASCII character becomes one '_'. They also cover RFC 2231 continuations joined
    // in index order and RFC 2047 encoded words in B and Q forms; in the Q form '_' stands for a
    // space. Last come a name taken from Content-Type and an octet-stream part with no name, which
    // falls back to part1 with no extension.
    const std::vector<Case> cases = {
        {"Content-Disposition: attachment; filename=plain.doc", "plain.doc"},
        {"Content-Disposition: attachment;\r\n filename*=UTF-8''na%C3%AFve%20file.txt", "na_ve file.txt"},
        {"Content-Disposition: attachment; filename*0=\"long\"; filename*1=\"name.pdf\"", "longname.pdf"},
        {"Content-Disposition: attachment; filename=\"=?UTF-8?B?cmVwb3J0LnppcA==?=\"", "report.zip"},
        {"Content-Disposition: attachment; filename=\"=?iso-8859-1?Q?r=E9sum=E9_final.doc?=\"", "r\xE9sum\xE9 final.doc"},
        {"Content-Type: application/x-msdownload; name=\"viewer.scr\"", "viewer.scr"},
        {"Content-Type: application/octet-stream", "part1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.header);
        // Each case becomes a one-part multipart/mixed mail whose only part header is the case's
        // header line.
        std::string mail = std::string("MIME-Version: 1.0\r\nContent-Type: multipart/mixed; boundary=b\r\n\r\n--b\r\n") +
                           c.header + "\r\n\r\ndata\r\n--b--\r\n";
        // Every iteration overwrites the same "n.eml", so each walk sees only its own case.
        WalkRecord walk = Walk(mail, "n.eml");
        ASSERT_EQ(walk.members.size(), 1u);
        EXPECT_EQ(walk.members[0].fullName, std::string("n.eml/") + c.expected);
    }
}

TEST_F(MailTest, AttachedMailIsANestedContainer)
{
    // The attached mail is itself multipart. Its one part, x.com, holds the marker text with no
    // transfer encoding, so the body is taken as it stands.
    std::string attached =
        "From: b@example.org\r\n"
        "MIME-Version: 1.0\r\n"
        "Content-Type: multipart/mixed; boundary=\"in\"\r\n"
        "\r\n"
        "--in\r\n"
        "Content-Type: application/octet-stream; name=\"x.com\"\r\n"
        "\r\n" +
        MarkerText() +
        "\r\n"
        "--in--\r\n";
    // The outer part is message/rfc822 with no name, so it becomes part1.eml.
    std::string mail =
        "MIME-Version: 1.0\r\n"
        "Content-Type: multipart/mixed; boundary=\"out\"\r\n"
        "\r\n"
        "--out\r\n"
        "Content-Type: message/rfc822\r\n"
        "\r\n" +
        attached +
        "\r\n--out--\r\n";
    WalkRecord walk = Walk(mail, "fwd.eml");
    const WalkedMember* message = walk.Find("fwd.eml/part1.eml");
    ASSERT_NE(message, nullptr);
    // The attached mail reports kResContainer and is walked again as a mail. Its own part
    // therefore appears under a second '/', and the marker is detected there.
    EXPECT_EQ(message->result, static_cast<int32_t>(api::kResContainer));
    EXPECT_EQ(walk.types["fwd.eml/part1.eml"], zeng::kContainerMail);
    const WalkedMember* inner = walk.Find("fwd.eml/part1.eml/x.com");
    ASSERT_NE(inner, nullptr);
    EXPECT_EQ(inner->result, static_cast<int32_t>(api::kResDetected1));
}

TEST_F(MailTest, UnclosedAndSinglePartMails)
{
    // A part whose inner multipart never closes still ends at the outer delimiter.
    std::string unclosed =
        "MIME-Version: 1.0\r\nContent-Type: multipart/mixed; boundary=A\r\n\r\n"
        "--A\r\nContent-Type: multipart/related; boundary=B\r\n\r\n--B\r\n\r\nfirst\r\n"
        "--A\r\nContent-Disposition: attachment; filename=last.txt\r\n\r\nlast\n";
    // The B part has no closing delimiter and runs until the outer "--A" line. Its CRLF before
    // that delimiter belongs to the delimiter, so the data is "first". The last part has no
    // delimiter at all: it ends with the file and keeps its final line feed.
    WalkRecord walk = Walk(unclosed, "u.eml");
    ASSERT_EQ(walk.members.size(), 2u);
    EXPECT_EQ(ToString(FindScanned("u.eml/part1.txt")->data), "first");
    EXPECT_EQ(ToString(FindScanned("u.eml/last.txt")->data), "last\n");

    // A mail of one base64 body: the body is the member.
    std::string single =
        "From: c@example.org\nMIME-Version: 1.0\nContent-Type: application/zip; name=\"a.zip\"\n"
        "Content-Transfer-Encoding: base64\n\n" +
        Base64(ToBytes("zip bytes"), 8);
    WalkRecord one = Walk(single, "s.eml");
    ASSERT_EQ(one.members.size(), 1u);
    EXPECT_EQ(ToString(FindScanned("s.eml/a.zip")->data), "zip bytes");
}

TEST_F(MailTest, PartsInOtherTransferEncodings)
{
    const Bytes program = Concat(RandomBytes(3000, 2), ToBytes(MarkerText()));
    std::string bare = Uuencode(program, "tool.exe");
    // Dropping everything up to the first '\n' removes the header line, leaving only encoded
    // lines.
    bare = bare.substr(bare.find('\n') + 1);  // no "begin" line
    const std::string gzip64 = Base64(RandomBytes(300, 3));
    struct Case {
        const char* encoding;
        std::string body;
        Bytes data;  // what is scanned
        int32_t result;
    };
    // The uuencode variants are decoded in three forms: with text before the data, with Uuencode's
    // third argument set, and with no begin line. In each form the decoded program is what gets
    // scanned. An 8bit body passes through unchanged.
    const std::vector<Case> cases = {
        {"x-uuencode", "Text before the data.\r\n" + Uuencode(program, "tool.exe"), program, api::kResDetected1},
        {"X-UUE", Uuencode(program, "tool.exe", true), program, api::kResDetected1},
        {"uuencode", bare, program, api::kResDetected1},
        {"8bit", MarkerText(), ToBytes(MarkerText()), api::kResDetected1},
        // Not decoded: its raw text is all that is scanned, and the part says so.
        {"x-gzip64", gzip64, ToBytes(gzip64), api::kResUnpackError},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.encoding);
        // Clearing the list for each case matters because every case produces the same member
        // name, enc.eml/tool.exe.
        ScannedObjects().clear();
        WalkRecord walk = Walk(MailWithAttachmentText("tool.exe", c.encoding, c.body), "enc.eml");
        const WalkedMember* part = walk.Find("enc.eml/tool.exe");
        ASSERT_NE(part, nullptr);
        EXPECT_EQ(part->result, c.result);
        EXPECT_TRUE(FindScanned("enc.eml/tool.exe")->data == c.data);
    }
}

TEST_F(MailTest, EveryMessageOfAnMboxFileIsExamined)
{
    const Bytes program = Concat(RandomBytes(2000, 4), ToBytes(MarkerText()));
    // The body has a "From " line with no blank line before it, and a ">From" line. part1.txt must
    // equal this text exactly, so neither line splits the message and the '>' is not removed.
    const std::string first =
        "first message\n"
        "From here on, a line of the body that no blank line precedes\n"
        ">From an escaped line\n";
    // The file holds three messages. Each message after the first starts with a "From " envelope
    // line that follows a blank line, and its headers begin after that line.
    const std::string mbox =
        "From a@example.org Mon Jan  1 00:00:00 2001\n"
        "From: a@example.org\n"
        "MIME-Version: 1.0\n"
        "Content-Type: text/plain\n"
        "\n" +
        first +
        "\n"
        "From b@example.org Mon Jan  1 00:00:01 2001\n"
        "From: b@example.org\n"
        "MIME-Version: 1.0\n"
        "Content-Type: multipart/mixed; boundary=sep\n"
        "\n"
        "--sep\n"
        "Content-Type: application/octet-stream; name=\"tool.exe\"\n"
        "Content-Transfer-Encoding: base64\n"
        "\n" +
        Base64(program) +
        "\n--sep--\n"
        "\n"
        "From c@example.org Mon Jan  1 00:00:02 2001\n"
        "From: c@example.org\n"
        "Content-Type: text/plain\n"
        "\n"
        "third " + MarkerText() + "\n";
    WalkRecord walk = Walk(mbox, "inbox");
    EXPECT_EQ(walk.types["inbox"], zeng::kContainerMail);
    // There is one member per leaf. Parts are numbered across the whole file, so the third
    // message's body is part3.txt because tool.exe took position 2.
    ASSERT_EQ(walk.members.size(), 3u);
    EXPECT_EQ(walk.members[0].fullName, "inbox/part1.txt");
    EXPECT_EQ(ToString(FindScanned("inbox/part1.txt")->data), first);
    // The first body carries no marker, so its result is 0.
    EXPECT_EQ(walk.members[0].result, 0);
    EXPECT_EQ(walk.members[1].fullName, "inbox/tool.exe");
    EXPECT_EQ(walk.members[1].result, static_cast<int32_t>(api::kResDetected1));
    EXPECT_TRUE(FindScanned("inbox/tool.exe")->data == program);
    EXPECT_EQ(walk.members[2].fullName, "inbox/part3.txt");
    EXPECT_EQ(walk.members[2].result, static_cast<int32_t>(api::kResDetected1));
    // ends holds the walk's final code for the container. Here it is only kResNoMoreMembers,
    // unlike the limits test below, where kResNoMemory is added.
    EXPECT_EQ(walk.ends["inbox"], static_cast<int32_t>(api::kResNoMoreMembers));
}

// Structure the reader does not follow is scanned as it stands, and the
// walk says the mail was not fully examined.
TEST_F(MailTest, StructureBeyondTheLimitsIsReported)
{
    std::string deep = "MIME-Version: 1.0\r\nContent-Type: text/plain\r\n\r\n" + MarkerText() + "\r\n";
    // The text part is wrapped in kMaxMailNesting + 1 multipart levels. Each level has its own
    // boundary: b0 is innermost and the outermost uses the highest number.
    for (int level = 0; level <= zeng::limits::kMaxMailNesting; ++level) {
        const std::string boundary = "b" + std::to_string(level);
        deep = "MIME-Version: 1.0\r\nContent-Type: multipart/mixed; boundary=" + boundary + "\r\n\r\n--" +
               boundary + "\r\n" + deep + "--" + boundary + "--\r\n";
    }
    // The boundary is one byte longer than kMaxBoundaryBytes.
    const std::string longBoundary(zeng::limits::kMaxBoundaryBytes + 1, 'q');
    // The padding header's value alone is kMaxMailHeaderBytes bytes, so the whole header block is
    // longer than that limit.
    const std::string longHeaders = "MIME-Version: 1.0\r\nX-Padding: " +
                                    std::string(zeng::limits::kMaxMailHeaderBytes, 'p') +
                                    "\r\nContent-Type: multipart/mixed; boundary=sep\r\n\r\n";
    struct Case {
        const char* label;
        std::string mail;
    };
    const std::vector<Case> cases = {
        {"multipart nested too deep", deep},
        {"boundary too long",
         "MIME-Version: 1.0\r\nContent-Type: multipart/mixed; boundary=" + longBoundary + "\r\n\r\n--" +
             longBoundary + "\r\nContent-Type: text/plain\r\n\r\n" + MarkerText() + "\r\n--" + longBoundary +
             "--\r\n"},
        {"header block too long",
         longHeaders + "--sep\r\nContent-Type: text/plain\r\n\r\n" + MarkerText() + "\r\n--sep--\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        WalkRecord walk = Walk(c.mail, "limits.eml");
        // Each case must end with kResNoMoreMembers together with kResNoMemory.
        EXPECT_EQ(walk.ends["limits.eml"], static_cast<int32_t>(api::kResNoMoreMembers | api::kResNoMemory));
        // At least one member must still carry the marker's detection.
        bool found = false;
        for (const auto& member : walk.members)
            found = found || (member.result & api::kResDetected1) != 0;
        EXPECT_TRUE(found) << "what was not followed is still scanned";
    }
}

TEST_F(MailTest, OnlyHeaderBlocksThatNameMimeContentAreMail)
{
    struct Case {
        const char* text;
        bool mail;
    };
    // A case is true when a MIME field appears in a block that starts like headers. That start can
    // be a header field, a Received line with a folded continuation, or an mbox "From " line.
    // "Content-type" shows that the field name's case does not matter. Headers without MIME
    // fields, prose before a Content-Type line, a short binary prefix and empty text are all
    // false.
    const std::vector<Case> cases = {
        {"From: a@b\r\nMIME-Version: 1.0\r\n\r\nbody", true},
        {"From someone Mon Jan  1 00:00:00 2001\nContent-Type: text/plain\n\nbody", true},
        {"Received: from x\r\n by y\r\nContent-type: text/plain\r\n\r\n", true},
        {"From: a@b\r\nSubject: no MIME headers\r\n\r\nbody", false},
        {"Dear Sir,\r\nContent-Type: text/plain\r\n", false},
        {"MZ\x90\x00\x03", false},
        {"", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        std::string text = c.text;
        // LooksLikeMail is called directly on the bytes, with no walk, and the size is narrowed to
        // uint32_t.
        EXPECT_EQ(zeng::LooksLikeMail(reinterpret_cast<const uint8_t*>(text.data()), static_cast<uint32_t>(text.size())),
                  c.mail);
    }
}

}  // namespace
}  // namespace containers_test
