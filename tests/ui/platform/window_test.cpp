// tests/ui/platform/window_test.cpp
// The one message procedure of the program's windows and dialogs: a handler
// that throws is reported once, the window answers the message as it answers
// one it does not handle, and it goes on handling the next messages.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstring>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "support/recording_sink.h"
#include "ui/platform/dialog_win32.h"
#include "ui/platform/window_win32.h"

namespace zorva::ui {
namespace {

constexpr char kClassName[] = "ZorvaWindowTest";
constexpr char kTitle[] = "Zorva window test";
constexpr UINT kMsgAnswer = WM_APP + 1;  // answered 77 by the handlers below
constexpr UINT kMsgThrow = WM_APP + 2;
constexpr UINT kMsgEnd = WM_APP + 3;

// Throws what `thrower` throws for `throwOn`; answers kMsgAnswer with 77.
class ThrowingWindow final : public CWindow {
public:
    ~ThrowingWindow() override { Destroy(); }
    UINT throwOn = 0;
    std::function<void()> thrower;

protected:
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == throwOn && thrower)
            thrower();
        if (message == kMsgAnswer)
            return 77;
        return CWindow::HandleMessage(message, wParam, lParam);
    }
};

class ThrowingDialog final : public CDialog {
public:
    ~ThrowingDialog() override { Destroy(); }
    UINT throwOn = 0;
    bool endsItself = false;  // a modal run ends once its first messages are through

protected:
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_INITDIALOG && endsItself)
            PostMessageA(Handle(), kMsgEnd, 0, 0);
        if (message == throwOn)
            throw std::runtime_error("the dialog broke");
        switch (message) {
        case kMsgAnswer:
            SetMessageResult(77);
            return TRUE;
        case kMsgEnd:
            End(42);
            return TRUE;
        default:
            return CDialog::HandleMessage(message, wParam, lParam);
        }
    }
};

// A dialog template with no controls, built in memory (WORD-aligned).
class EmptyDialogTemplate {
public:
    EmptyDialogTemplate()
    {
        DLGTEMPLATE header{};
        header.style = WS_POPUP | WS_CAPTION | DS_MODALFRAME;
        header.cx = 100;
        header.cy = 50;
        words_.resize(sizeof(header) / sizeof(WORD) + 3, 0);  // then menu, class, title: none
        std::memcpy(words_.data(), &header, sizeof(header));
    }
    const DLGTEMPLATE* Get() const { return reinterpret_cast<const DLGTEMPLATE*>(words_.data()); }

private:
    std::vector<WORD> words_;
};

size_t Occurrences(const std::string& text, const std::string& part)
{
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

TEST(WindowBase, AHandlerThatThrowsIsReportedAndTheWindowAnswersTheDefault)
{
    WNDCLASSEXA windowClass{};
    windowClass.lpszClassName = kClassName;
    ASSERT_TRUE(CWindow::RegisterWindowClass(windowClass));
    const struct {
        std::function<void()> thrower;
        std::string reported;
    } cases[] = {
        {[] { throw std::runtime_error("the handler broke"); }, "Internal error: window message 13: the handler broke"},
        {[] { throw 7; }, "Internal error: window message 13: unknown exception"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reported);
        test::RecordingSink sink;
        ThrowingWindow window;
        window.throwOn = WM_GETTEXT;
        window.thrower = c.thrower;
        ASSERT_TRUE(window.Create(kClassName, kTitle, WS_OVERLAPPEDWINDOW));

        // The default answer to WM_GETTEXT is the title.
        char text[64] = {};
        const LRESULT length = SendMessageA(window.Handle(), WM_GETTEXT, sizeof(text), reinterpret_cast<LPARAM>(text));
        EXPECT_EQ(std::string(text, static_cast<size_t>(length)), kTitle);
        ASSERT_EQ(sink.boxes.size(), 1u);
        EXPECT_NE(sink.boxes[0].text.find(c.reported), std::string::npos) << sink.boxes[0].text;
        EXPECT_EQ(Occurrences(sink.log, c.reported), 1u);

        // The window lives on and still reaches its handler.
        EXPECT_TRUE(IsWindow(window.Handle()));
        EXPECT_EQ(SendMessageA(window.Handle(), kMsgAnswer, 0, 0), 77);
        EXPECT_EQ(sink.boxes.size(), 1u);
    }
}

TEST(WindowBase, ADialogHandlerThatThrowsLeavesTheMessageToTheDialogManager)
{
    EmptyDialogTemplate layout;
    test::RecordingSink sink;

    ThrowingDialog modeless;
    modeless.throwOn = kMsgThrow;
    ASSERT_TRUE(modeless.CreateModeless(nullptr, DialogTemplate{nullptr, nullptr, layout.Get()}));
    EXPECT_EQ(SendMessageA(modeless.Handle(), kMsgThrow, 0, 0), 0);
    EXPECT_EQ(SendMessageA(modeless.Handle(), kMsgAnswer, 0, 0), 77);
    ASSERT_EQ(sink.boxes.size(), 1u);
    EXPECT_NE(sink.boxes[0].text.find("Internal error: window message 32770: the dialog broke"), std::string::npos)
        << sink.boxes[0].text;

    // A modal run whose first message throws still runs and ends as asked.
    ThrowingDialog modal;
    modal.throwOn = WM_INITDIALOG;
    modal.endsItself = true;
    EXPECT_EQ(modal.RunModal(nullptr, DialogTemplate{nullptr, nullptr, layout.Get()}), 42);
    EXPECT_EQ(modal.Handle(), nullptr);
    ASSERT_EQ(sink.boxes.size(), 2u);
    EXPECT_NE(sink.boxes[1].text.find("Internal error: window message 272: the dialog broke"), std::string::npos)
        << sink.boxes[1].text;
}

}  // namespace
}  // namespace zorva::ui
