// tests/components/containers/containers_engine_test.cpp
// The real engine core with the shipped databases (bin/zorva.vdb and
// bin/zorva-addon1.vdb) walking the EICAR test file inside ZIP, GZIP, TAR and
// mail files the way the program does: command 4 on the file, then commands
// 11-15 level by level.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "components/containers/archive_builders.h"
#include "components/containers/container_test_host.h"
#include "components/containers/engine_fixture.h"
#include "components/containers/upx_builders.h"
#include "components/engine/engine_containers.h"
#include "components/engine/engine_core.h"
#include "core/engine/engine_api.h"

namespace containers_test {
namespace {

namespace api = zorva::engine;

const char kEicarName[] = "EICAR-Test-File";

// Every byte as =XX, with soft line breaks: nothing of the text is left plain.
std::string QuotedPrintable(const std::string& text)
{
    std::string out;
    int column = 0;
    for (unsigned char c : text) {
        char escaped[4];
        std::snprintf(escaped, sizeof(escaped), "=%02X", c);
        out += escaped;
        column += 3;
        if (column >= 72) {
            out += "=\r\n";
            column = 0;
        }
    }
    return out;
}

std::string MailWithAttachment(const std::string& encoding, const std::string& body)
{
    return MailWithAttachmentText("eicar.com", encoding, body);
}

TEST_F(ContainersEngine, PlainFileIsInfectedAndNotAContainer)
{
    host.files["C:\\s\\eicar.com"] = ToBytes(EicarText());
    EXPECT_EQ(zeng::ScanFileCommand(0, 1, "C:\\s\\eicar.com"), static_cast<int32_t>(api::kResDetected1));
    EXPECT_EQ(Detection(), std::make_pair(1, std::string(kEicarName)));
    EXPECT_EQ(zeng::ContainerType("C:\\s\\eicar.com"), zeng::kContainerNone);
}

TEST_F(ContainersEngine, EicarInsideContainersIsFoundWhereTheProgramLooks)
{
    const Bytes eicar = ToBytes(EicarText());
    const Bytes zipDeflated = BuildZip({{"readme.txt", TextBytes(5000, 1), 8}, {"eicar.com", eicar, 8}});
    const Bytes zipStored = BuildZip({{"eicar.com", eicar, 0}});
    const Bytes zipInZip = BuildZip({{"docs/readme.txt", TextBytes(800, 2), 8}, {"inner.zip", zipDeflated, 8}});
    struct Case {
        const char* label;
        Bytes file;
        int32_t type;                // command 11 on the file
        std::string infectedMember;  // full name below the file's path
    };
    const std::vector<Case> cases = {
        {"ZIP, deflated", zipDeflated, zeng::kContainerZip, "/eicar.com"},
        {"ZIP, stored", zipStored, zeng::kContainerZip, "/eicar.com"},
        {"ZIP inside a ZIP", zipInZip, zeng::kContainerZip, "/inner.zip/eicar.com"},
        {"GZIP", BuildGzip(eicar, "eicar.com"), zeng::kContainerGzip, "/eicar.com"},
        {"TAR inside GZIP", BuildGzip(BuildTar({{"bin/eicar.com", eicar}}), "tools.tar"), zeng::kContainerGzip,
         "/tools.tar/bin/eicar.com"},
        {"mail, base64 attachment", ToBytes(MailWithAttachment("base64", Base64(ToBytes(EicarText())))), zeng::kContainerMail,
         "/eicar.com"},
        {"mail, quoted-printable attachment",
         ToBytes(MailWithAttachment("quoted-printable", QuotedPrintable(EicarText()))), zeng::kContainerMail,
         "/eicar.com"},
        {"mail, uuencoded attachment", ToBytes(MailWithAttachment("x-uuencode", Uuencode(eicar, "eicar.com"))),
         zeng::kContainerMail, "/eicar.com"},
        {"mbox, attachment in the second message",
         ToBytes("From a@example.org Mon Jan  1 00:00:00 2001\r\nMIME-Version: 1.0\r\n\r\nhello\r\n\r\n"
                 "From b@example.org Mon Jan  1 00:00:01 2001\r\n" +
                 MailWithAttachment("base64", Base64(eicar))),
         zeng::kContainerMail, "/eicar.com"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        const std::string path = std::string("C:\\s\\") + c.label;
        host.files[path] = c.file;
        host.detections.clear();
        // Command 4 on the container itself: a container, no detection of its own.
        EXPECT_EQ(zeng::ScanFileCommand(1, 1, path.c_str()), static_cast<int32_t>(api::kResContainer));
        EXPECT_TRUE(host.detections.empty());
        WalkRecord walk;
        WalkContainer(path, &walk);
        EXPECT_EQ(walk.types[path], c.type);
        EXPECT_EQ(walk.opens[path], 0);
        const WalkedMember* infected = walk.Find(path + c.infectedMember);
        ASSERT_NE(infected, nullptr);
        EXPECT_EQ(infected->result, static_cast<int32_t>(api::kResDetected1));
        EXPECT_EQ(Detection(), std::make_pair(1, std::string(kEicarName)));
        // Exactly one report, for the member, through entry 31.
        ASSERT_EQ(host.detections.size(), 1u);
        EXPECT_EQ(host.detections[0], path + c.infectedMember + "|" + kEicarName);
        // Every other member is clean, and the containers on the way are containers.
        for (const auto& member : walk.members) {
            if (&member == infected)
                continue;
            EXPECT_EQ(member.result & api::kResDetectionMask, 0) << member.fullName;
        }
        // The file on disk is untouched: cures are not applied to containers.
        EXPECT_EQ(host.files[path], c.file);
    }
}

// A self-extractor is a program with an archive appended: the program part
// is matched as a program's, and the archive is walked besides.
TEST_F(ContainersEngine, SelfExtractorIsAProgramAndAContainer)
{
    ZipOptions stub;
    stub.prefix = Concat(ToBytes("MZ"), Concat(TextBytes(3000, 7), ToBytes("..ZRV-HACKTOOL-I..")));
    host.files["C:\\s\\setup.exe"] = BuildZip({{"eicar.com", ToBytes(EicarText()), 8}}, stub);
    EXPECT_EQ(zeng::ScanFileCommand(0, 1, "C:\\s\\setup.exe"),
              static_cast<int32_t>(api::kResDetected1 | api::kResContainer));
    EXPECT_EQ(Detection(), std::make_pair(9, std::string("Test.Hacktool.I")));
    WalkRecord walk;
    WalkContainer("C:\\s\\setup.exe", &walk);
    EXPECT_EQ(walk.types["C:\\s\\setup.exe"], zeng::kContainerZip);
    const WalkedMember* member = walk.Find("C:\\s\\setup.exe/eicar.com");
    ASSERT_NE(member, nullptr);
    EXPECT_EQ(member->result, static_cast<int32_t>(api::kResDetected1));
    EXPECT_EQ(Detection(), std::make_pair(1, std::string(kEicarName)));
}

TEST_F(ContainersEngine, CleanArchiveHasNoDetections)
{
    host.files["C:\\s\\clean.zip"] =
        BuildZip({{"a.txt", TextBytes(20000, 3), 8}, {"b.bin", RandomBytes(3000, 4), 0}});
    EXPECT_EQ(zeng::ScanFileCommand(0, 1, "C:\\s\\clean.zip"), static_cast<int32_t>(api::kResContainer));
    WalkRecord walk;
    WalkContainer("C:\\s\\clean.zip", &walk);
    ASSERT_EQ(walk.members.size(), 2u);
    for (const auto& member : walk.members)
        EXPECT_EQ(member.result, 0) << member.fullName;
    EXPECT_TRUE(host.detections.empty());
    EXPECT_EQ(Detection().first, 0);
}

// Each detection kind inside an archive comes back with its own name.
TEST_F(ContainersEngine, OtherKindsInsideAnArchive)
{
    struct Case {
        const char* member;
        std::string content;
        int32_t bits;
        int32_t kind;
        const char* name;
    };
    const std::vector<Case> cases = {
        {"adware.exe", "....ZRV-ADWARE-B....", api::kResDetected1, 5, "Test.Adware.B"},
        {"tool.exe", "xxZRV-HACKTOOL-Ixx", api::kResDetected1, 9, "Test.Hacktool.I"},
        {"mod.exe", "ZRV-MOD-D12-V2 and more", api::kResDetected2, 2, "Test.Modification.D"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.member);
        host.files["C:\\s\\kinds.zip"] = BuildZip({{c.member, ToBytes(c.content), 8}});
        WalkRecord walk;
        WalkContainer("C:\\s\\kinds.zip", &walk);
        ASSERT_EQ(walk.members.size(), 1u);
        EXPECT_EQ(walk.members[0].result, c.bits);
        EXPECT_EQ(Detection(), std::make_pair(c.kind, std::string(c.name)));
    }
}

// A UPX-packed program is reported through entry 30; when the program says
// "unpack", the unpacked image is matched (the signature is not visible in
// the packed bytes).
TEST_F(ContainersEngine, PackedProgramIsReportedAndItsImageScanned)
{
    // The name's first part appears earlier, so the packer encodes it as a
    // back-reference and the whole name is nowhere in the packed file.
    Bytes payload = Concat(ToBytes("ZRV-HACKTOOL-X "), TextBytes(30000, 5));
    payload = Concat(payload, ToBytes("....ZRV-HACKTOOL-I...."));
    payload = Concat(payload, TextBytes(10000, 6));
    uint32_t upx0 = 0;
    host.files["C:\\s\\packed.exe"] = BuildUpxFile(UpxFileSpec{payload}, &upx0);
    ASSERT_EQ(ToString(host.files["C:\\s\\packed.exe"]).find("ZRV-HACKTOOL-I"), std::string::npos);

    host.unpackAnswer = 0;
    EXPECT_EQ(zeng::ScanFileCommand(0, 1, "C:\\s\\packed.exe"), 0);
    ASSERT_EQ(host.packedReports.size(), 1u);
    EXPECT_EQ(host.packedReports[0], "C:\\s\\packed.exe|UPX");

    host.unpackAnswer = 1;
    EXPECT_EQ(zeng::ScanFileCommand(0, 1, "C:\\s\\packed.exe"), static_cast<int32_t>(api::kResDetected1));
    EXPECT_EQ(Detection(), std::make_pair(9, std::string("Test.Hacktool.I")));
    EXPECT_EQ(host.packedReports.size(), 2u);
}

// An unpacked image keeps the packed file's headers, which still say UPX: it
// is no second layer. A clean packed program is unpacked once and is clean.
TEST_F(ContainersEngine, CleanPackedProgramsAreUnpackedOnce)
{
    const Bytes payload = Concat(TextBytes(30000, 7), RandomBytes(2000, 8));
    for (uint8_t method : {uint8_t{2}, uint8_t{5}, uint8_t{8}}) {
        SCOPED_TRACE(static_cast<int>(method));
        UpxFileSpec spec{payload};
        spec.method = method;
        uint32_t upx0 = 0;
        host.files["C:\\s\\clean.exe"] = BuildUpxFile(spec, &upx0);
        host.packedReports.clear();
        host.unpackAnswer = 1;
        EXPECT_EQ(zeng::ScanFileCommand(0, 1, "C:\\s\\clean.exe"), 0);
        EXPECT_EQ(host.packedReports.size(), 1u);
        EXPECT_TRUE(host.detections.empty());
    }
}

// Layers of packing are counted apart from containers: a packed program deep
// inside archives is unpacked like one on disk.
TEST_F(ContainersEngine, PackedProgramsDeepInsideArchivesAreUnpacked)
{
    // As above: the name is nowhere in the packed file.
    Bytes payload = Concat(ToBytes("ZRV-HACKTOOL-X "), TextBytes(20000, 9));
    payload = Concat(payload, ToBytes("....ZRV-HACKTOOL-I...."));
    uint32_t upx0 = 0;
    const Bytes packed = BuildUpxFile(UpxFileSpec{payload}, &upx0);
    ASSERT_EQ(ToString(packed).find("ZRV-HACKTOOL-I"), std::string::npos);
    Bytes data = BuildZip({{"tool.exe", packed, 8}});
    for (int level = 1; level < 6; ++level)
        data = BuildZip({{"level" + std::to_string(level) + ".zip", data, 8}});
    host.files["C:\\s\\deep.zip"] = data;
    host.unpackAnswer = 1;
    const ProgramScan scan = ScanAsTheProgramDoes("C:\\s\\deep.zip");
    EXPECT_EQ(scan.result, static_cast<int32_t>(api::kResDetected1));
    EXPECT_EQ(Detection(), std::make_pair(9, std::string("Test.Hacktool.I")));
    EXPECT_EQ(host.packedReports.size(), 1u);
}

}  // namespace
}  // namespace containers_test
