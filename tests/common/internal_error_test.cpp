// tests/common/internal_error_test.cpp
#include <gtest/gtest.h>

#include "common/internal_error.h"
#include "support/recording_sink.h"

namespace zorva {
namespace {

// All three source forms must reduce to "app.cpp", so folders are stripped at both slash styles.
// The time varies, so only the text up to "Time:" is checked at offset 0.
TEST(InternalError, FormatsTheReportLinesWithTheComponentNameAndNoBuildFolder)
{
    for (const char* source : {"app.cpp", "/home/builder/zorva/core/startup/app.cpp", "C:\\build\\zorva\\app.cpp"}) {
        const std::string text = FormatInternalError({"Internal error", 87, source, 42});
        EXPECT_EQ(0u, text.find("App: ZorvaGUI v5.0.9\nError:\tInternal error (87)\nFile:\tapp.cpp\nTime:\t"))
            << text;
        EXPECT_NE(std::string::npos, text.find("\nLine:\t42"));
    }
}

// The player lambda captures nothing, so the count lives at namespace scope.
int g_soundCount = 0;

// The sound player is reset after the report so later tests play nothing. The log must be the box
// text exactly, framed by 77-dash lines that each end in a newline.
TEST(InternalError, PlaysTheSoundLogsBetweenSeparatorsAndShowsAnErrorBox)
{
    test::RecordingSink sink;
    g_soundCount = 0;
    SetErrorSoundPlayer([] { ++g_soundCount; });
    ReportInternalError({"System error", 5, "x.cpp", 7});
    SetErrorSoundPlayer(nullptr);

    EXPECT_EQ(1, g_soundCount);
    const std::string separator(77, '-');
    ASSERT_EQ(1u, sink.boxes.size());
    EXPECT_EQ(BoxKind::kError, sink.boxes[0].kind);
    EXPECT_NE(std::string::npos, sink.boxes[0].text.find("Error:\tSystem error (5)"));
    EXPECT_EQ(separator + "\n" + sink.boxes[0].text + "\n" + separator + "\n", sink.log);
}

}  // namespace
}  // namespace zorva
