// tests/core/startup/program_box_answerer.h
// Answers every box a run of the program shows with the box's default button
// and keeps what each box showed. Called with the child's process id while it
// runs (ProgramRun::Start's whileRunning).
#pragma once

#include <windows.h>

#include <set>
#include <string>
#include <vector>

#include "resources/MessageBoxDialogRes.h"

namespace zorva::test {

// One record per dialog found; each string comes through GetWindowTextA into a 2048-byte buffer,
// so texts longer than 2047 characters are cut.
struct ShownBox {
    std::string title;
    std::string heading;
    std::string text;
    std::vector<std::string> buttons;  // the visible buttons, right-most first
};

// Passed as ProgramRun::Start's whileRunning, it is called every tick. The answered_ set keeps a
// dialog that is still open at the next tick from being recorded or clicked a second time.
class ProgramBoxAnswerer {
public:
    void operator()(DWORD processId)
    {
        processId_ = processId;
        // The object's address travels as the LPARAM, and Visit turns it back into this object.
        EnumWindows(&ProgramBoxAnswerer::Visit, reinterpret_cast<LPARAM>(this));
    }
    std::vector<ShownBox> boxes;

private:
    static BOOL CALLBACK Visit(HWND window, LPARAM self)
    {
        static_cast<ProgramBoxAnswerer*>(reinterpret_cast<void*>(self))->Answer(window);
        // Returning TRUE keeps the enumeration going, so every top-level window is looked at on
        // each call.
        return TRUE;
    }
    static std::string TextOf(HWND window)
    {
        char text[2048] = {};
        GetWindowTextA(window, text, sizeof text);
        return text;
    }
    void Answer(HWND window)
    {
        DWORD owner = 0;
        GetWindowThreadProcessId(window, &owner);
        // Class names longer than 15 characters are cut here; that still leaves room to compare
        // against "#32770", the dialog class.
        char kind[16] = {};
        GetClassNameA(window, kind, sizeof kind);
        // The insert both tests and records the window, so a window is answered only the first
        // time it passes the other checks.
        if (owner != processId_ || !IsWindowVisible(window) || std::string(kind) != "#32770" ||
            !answered_.insert(window).second)
            return;
        ShownBox box;
        box.title = TextOf(window);
        box.heading = TextOf(GetDlgItem(window, IDT_BOX_HEADING));
        box.text = TextOf(GetDlgItem(window, IDT_BOX_TEXT));
        // Hidden buttons are skipped, so the list holds only the buttons the user would see.
        for (const int id : {IDB_BOX_BUTTON1, IDB_BOX_BUTTON2, IDB_BOX_BUTTON3, IDB_BOX_BUTTON4}) {
            if (IsWindowVisible(GetDlgItem(window, id)))
                box.buttons.push_back(TextOf(GetDlgItem(window, id)));
        }
        boxes.push_back(box);
        // When the dialog has a default push button, DM_GETDEFID returns DC_HASDEFID in the high
        // word and the button's id in the low word; otherwise IDCANCEL is clicked.
        const LRESULT defaultButton = SendMessageA(window, DM_GETDEFID, 0, 0);
        const WORD button = HIWORD(defaultButton) == DC_HASDEFID ? LOWORD(defaultButton) : IDCANCEL;
        // Posting returns without waiting for the child to handle the click, so the enumeration
        // goes on.
        PostMessageA(window, WM_COMMAND, MAKEWPARAM(button, BN_CLICKED), 0);
    }

    DWORD processId_ = 0;
    std::set<HWND> answered_;
};

}  // namespace zorva::test
