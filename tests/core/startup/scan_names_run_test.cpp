// tests/core/startup/scan_names_run_test.cpp
// Headless scans by the built program of files whose names the platform's
// ANSI calls would change: a name ending in a dot or a blank (which the
// platform trims to its twin's name), names outside the ANSI code page, and
// archive members whose names are stored in UTF-8. Each object is reported
// under a name that the user can read and that stands for that file alone.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <string>
#include <vector>

#include "components/containers/archive_builders.h"
#include "components/engine/engine_samples.h"
#include "scan_run_fixture.h"

namespace {

using containers_test::BuildZip;
using containers_test::ZipEntrySpec;
using engine_samples::Bytes;
using zorva::test::ScanRun;

constexpr char kLogScannedIni[] =
    "[Windows]\r\n"
    "InfectedFiles = Report\r\nLogScanned = Yes\r\n";

std::vector<std::string> Sorted(std::vector<std::string> lines)
{
    std::sort(lines.begin(), lines.end());
    return lines;
}

std::string Joined(const std::vector<std::string>& lines)
{
    std::string text;
    for (const std::string& line : lines)
        text += "  [" + line + "]\n";
    return text;
}

TEST_F(ScanRun, ANameEndingInADotOrABlankIsScannedAsItselfBesideItsTrimmedTwin)
{
    zorva::test::WriteAll(program + "\\zorva32.ini", kLogScannedIni);
    const Bytes eicar = engine_samples::EicarFile();
    const Bytes clean = engine_samples::FromText("nothing to see here");
    struct Pair {
        const wchar_t* infected;
        const wchar_t* clean;
    };
    // Each order: the platform's trimming would read the wrong one of the two.
    // clang-format off
    const Pair pairs[] = {
        {L"twin.com.",     L"twin.com"},
        {L"pair.com",      L"pair.com."},
        {L"blank.com ",    L"blank.com"},
        {L"dots.com..",    L"dots.com"},
        {L"dir.\\in.com",  L"dir\\in.com"},
    };
    // clang-format on
    std::vector<std::string> expected;
    for (const Pair& pair : pairs) {
        expected.push_back(PutExact(pair.infected, eicar) + " infected with EICAR-Test-File");
        expected.push_back(PutExact(pair.clean, clean) + " - OK");
    }

    const DWORD exitCode = Run("/GO /QU /ST /TM- /TS- \"" + tree + "\"");

    EXPECT_EQ(Sorted(TreeLines()), Sorted(expected)) << "logged:\n"
                                                     << Joined(TreeLines()) << "expected:\n"
                                                     << Joined(expected);
    EXPECT_EQ(exitCode, 0x1u) << log;
}

TEST_F(ScanRun, TheCureOfANameEndingInADotIsWrittenToThatFileNotToItsTwin)
{
    zorva::test::WriteAll(program + "\\zorva32.ini", "[Windows]\r\nInfectedFiles = Cure\r\n");
    const Bytes twin = engine_samples::FromText("the twin stays as it is");
    const std::string infected = PutExact(L"cure.com.", engine_samples::InfectedFileA());
    PutExact(L"cure.com", twin);

    const DWORD exitCode = Run("/GO /QU /ST /TM- /TS- \"" + tree + "\"");

    EXPECT_EQ(ReadExact(L"cure.com."), engine_samples::CleanFileA()) << log;
    EXPECT_EQ(ReadExact(L"cure.com"), twin) << log;
    EXPECT_TRUE(LogHas(infected + " infected with Test.Infected.A")) << log;
    EXPECT_EQ(exitCode & 0x1u, 0x1u) << log;
}

TEST_F(ScanRun, DeleteAndMoveOfANameEndingInADotActOnThatFileNotOnItsTwin)
{
    const Bytes twin = engine_samples::FromText("the twin stays as it is");
    for (const char* action : {"Delete", "Move"}) {
        SCOPED_TRACE(action);
        const std::string quarantine = root + "\\quarantine";
        zorva::test::WriteAll(program + "\\zorva32.ini", std::string("[Windows]\r\nInfectedFiles = ") + action +
                                                             "\r\nMoveFilesTo = " + quarantine + "\r\n");
        PutExact(L"act.com.", engine_samples::EicarFile());
        PutExact(L"act.com", twin);

        Run("/GO /QU /ST /TM- /TS- \"" + tree + "\"");

        EXPECT_TRUE(ReadExact(L"act.com.").empty()) << log;
        EXPECT_EQ(ReadExact(L"act.com"), twin) << log;
    }
}

TEST_F(ScanRun, NamesAreLoggedAsTheUserReadsThemAsFarAsTheLogsCodePageAllows)
{
    if (GetACP() != 1252 || GetOEMCP() != 437)
        GTEST_SKIP() << "the expected lines are written for the code pages 1252 and 437";
    zorva::test::WriteAll(program + "\\zorva32.ini", kLogScannedIni);
    const Bytes eicar = engine_samples::EicarFile();
    const Bytes clean = engine_samples::FromText("nothing to see here");
    // "é" is a character of the ANSI code page: the long name is logged.
    const std::string accented = PutExact(L"caf\u00e9.com", eicar);
    // Greek and Cyrillic are not: the file is logged under its short name,
    // which opens that file and no other. The ANSI listing turns "Σ" into
    // "S", the name of another file here.
    PutExact(L"\u03a3.com", eicar);
    const std::string latin = PutExact(L"S.com", clean);
    PutExact(L"\u0424\u0430\u0439\u043b.com", clean);
    const std::string greekShort = ShortNameOf(L"\u03a3.com");
    const std::string cyrillicShort = ShortNameOf(L"\u0424\u0430\u0439\u043b.com");
    ASSERT_FALSE(greekShort.empty());
    ASSERT_FALSE(cyrillicShort.empty());
    // Member names flagged as UTF-8 arrive in the OEM code page where it has
    // the character ("é" and "ü"), as '_' where it has none.
    ZipEntrySpec accentedMember("r\xC3\xA9sum\xC3\xA9.com", eicar, 0);
    accentedMember.flags = 0x800;
    ZipEntrySpec germanMember("gr\xC3\xBC\xC3\x9F.com", eicar, 0);
    germanMember.flags = 0x800;
    ZipEntrySpec cyrillicMember("\xD0\xA4\xD0\xB0\xD0\xB9\xD0\xBB.com", eicar, 0);
    cyrillicMember.flags = 0x800;
    const std::string zip = Put("names.zip", BuildZip({accentedMember, germanMember, cyrillicMember}));

    const DWORD exitCode = Run("/GO /QU /ST /TM- /TS- \"" + tree + "\"");

    const std::vector<std::string> expected = {
        accented + " infected with EICAR-Test-File",
        tree + "\\" + greekShort + " infected with EICAR-Test-File",
        latin + " - OK",
        tree + "\\" + cyrillicShort + " - OK",
        zip + "/r\xE9sum\xE9.com infected with EICAR-Test-File",
        zip + "/gr\xFC\xDF.com infected with EICAR-Test-File",
        zip + "/____.com infected with EICAR-Test-File",
        zip + " - archive contains infected objects",
    };
    EXPECT_EQ(Sorted(TreeLines()), Sorted(expected)) << "logged:\n"
                                                     << Joined(TreeLines()) << "expected:\n"
                                                     << Joined(expected);
    EXPECT_EQ(exitCode, 0x1u) << log;
}

}  // namespace
