// ui/about_dialog_win32.cpp
#include "ui/about_dialog_win32.h"

#include <commctrl.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "i18n/message_ids.h"
#include "i18n/message_table.h"
#include "resources/AboutDialogRes.h"

namespace zorva::ui {
namespace {

// Horizontal offset of the caption text, counted from the window's outer left edge, because
// PaintCaption draws through the whole-window DC.
constexpr int kCaptionLeft = 18;

// Copies every attribute of `like` (face, charset, quality) and changes only the weight and size.
// A negative lfHeight asks for a character height of `pixels`, not a cell height. The caller owns
// the returned font and must delete it.
HFONT BoldFont(HFONT like, int pixels)
{
    LOGFONTA font{};
    GetObjectA(like, sizeof(font), &font);
    font.lfHeight = -pixels;
    font.lfWeight = FW_BOLD;
    return CreateFontIndirectA(&font);
}

// Shifts a child control down by `dy` and makes it taller by `grow`. Either value may be negative.
// GetWindowRect gives screen coordinates, so the RECT's two corners are mapped into the parent's
// client coordinates before SetWindowPos uses them.
void MoveBy(HWND control, int dy, int grow)
{
    RECT r{};
    GetWindowRect(control, &r);
    MapWindowPoints(nullptr, GetParent(control), reinterpret_cast<POINT*>(&r), 2);
    SetWindowPos(control, nullptr, r.left, r.top + dy, r.right - r.left, r.bottom - r.top + grow,
                 SWP_NOZORDER | SWP_NOACTIVATE);
}

}  // namespace

CAboutDlg::CAboutDlg(AboutFacts facts) : facts_(std::move(facts)) {}

CAboutDlg::~CAboutDlg()
{
    // The window and its controls go away before the GDI objects are deleted, because the title,
    // version and banner controls were given these fonts and this bitmap. Objects that were never
    // created are still nullptr and are skipped.
    Destroy();
    for (HGDIOBJ object :
         {static_cast<HGDIOBJ>(titleFont_), static_cast<HGDIOBJ>(versionFont_), static_cast<HGDIOBJ>(banner_)}) {
        if (object != nullptr)
            DeleteObject(object);
    }
}

void CAboutDlg::Show(HWND owner)
{
    // The dialog template is looked up in the executable's own module, not in a DLL.
    RunModal(owner, DialogTemplate{GetModuleHandleA(nullptr), MAKEINTRESOURCEA(IDD_ABOUT)});
}

LRESULT CAboutDlg::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_INITDIALOG:
        OnInitDialog();
        return TRUE;
    // OK and the close box (IDCANCEL) both end the dialog with their own id as the result. Every
    // other command is reported as handled and does nothing.
    case WM_COMMAND:
        if (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL)
            End(LOWORD(wParam));
        return TRUE;
    case WM_NCACTIVATE:
    case WM_NCPAINT: {
        // The frame first, then the caption text over it.
        const LRESULT result = DefWindowProcA(Handle(), message, wParam, lParam);
        PaintCaption();
        // The default procedure's result is handed back as the message result, so activation and
        // frame painting behave as usual.
        SetMessageResult(result);
        return TRUE;
    }
    case WM_ERASEBKGND:
    case WM_PAINT:
        // The caption is drawn again here so that it survives repaints that do not go through the
        // non-client messages. FALSE leaves the message to its normal handling.
        PaintCaption();
        return FALSE;
    default:
        return CDialog::HandleMessage(message, wParam, lParam);
    }
}

void CAboutDlg::OnInitDialog()
{
    const HWND dialog = Handle();
    // The title bar text stays empty; PaintCaption supplies the visible title.
    SetWindowTextA(dialog, "");
    // WM_GETFONT returns the dialog's template font, which BoldFont uses as its model for the two
    // bold fonts.
    const auto font = reinterpret_cast<HFONT>(SendMessageA(dialog, WM_GETFONT, 0, 0));
    titleFont_ = BoldFont(font, 13);
    versionFont_ = BoldFont(font, 11);
    SendDlgItemMessageA(dialog, IDT_ABOUT_TITLE, WM_SETFONT, reinterpret_cast<WPARAM>(titleFont_), FALSE);
    SendDlgItemMessageA(dialog, IDT_ABOUT_VERSION, WM_SETFONT, reinterpret_cast<WPARAM>(versionFont_), FALSE);
    SetDlgItemTextA(dialog, IDT_ABOUT_TITLE, i18n::Message(i18n::kMsgProgramName));
    SetDlgItemTextA(dialog, IDT_ABOUT_VERSION, AboutVersionLine().c_str());
    SetDlgItemTextA(dialog, IDOK, i18n::Message(i18n::kMsgButtonOk));
    // PlaceBanner runs before FillComponents so the list already has its final position when it is
    // filled.
    PlaceBanner();
    FillComponents();
}

// The banner fills the width of the window at its own proportions; the lines
// and the list below make room for it.
void CAboutDlg::PlaceBanner()
{
    const HWND dialog = Handle();
    const HINSTANCE module = GetModuleHandleA(nullptr);
    // This first load uses the bitmap's natural size and is used only to read its dimensions. The
    // handle is deleted right away, and the bitmap is loaded a second time below at the scaled
    // size.
    const auto original =
        static_cast<HBITMAP>(LoadImageA(module, MAKEINTRESOURCEA(IDR_ABOUT_BANNER), IMAGE_BITMAP, 0, 0, 0));
    BITMAP size{};
    GetObjectA(original, sizeof(size), &size);
    if (original != nullptr)
        DeleteObject(original);
    RECT client{};
    GetClientRect(dialog, &client);
    // A bitmap that failed to load leaves bmWidth at 0. The method returns here, so there is no
    // division by zero and the controls stay where the template put them.
    if (size.bmWidth <= 0)
        return;
    // Keeps the aspect ratio. For example, a 600×150 bitmap in a client area 400 pixels wide gets
    // height 400*150/600 = 100.
    const int height = client.right * size.bmHeight / size.bmWidth;
    banner_ = static_cast<HBITMAP>(
        LoadImageA(module, MAKEINTRESOURCEA(IDR_ABOUT_BANNER), IMAGE_BITMAP, client.right, height, 0));
    const HWND picture = GetDlgItem(dialog, IDC_ABOUT_BANNER);
    SendMessageA(picture, STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(banner_));
    SetWindowPos(picture, nullptr, 0, 0, client.right, height, SWP_NOZORDER | SWP_NOACTIVATE);

    // Six vertical dialog units, converted to pixels for the dialog's font, form the gap between
    // the banner and the title.
    RECT units{0, 6, 0, 0};
    MapDialogRect(dialog, &units);
    RECT title{};
    GetWindowRect(GetDlgItem(dialog, IDT_ABOUT_TITLE), &title);
    MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&title), 2);
    // The distance that brings the title's top to the banner's bottom plus the gap. With height
    // 100, a gap of 10 and the title at 20, dy is 90.
    const int dy = height + units.top - title.top;
    MoveBy(GetDlgItem(dialog, IDT_ABOUT_TITLE), dy, 0);
    MoveBy(GetDlgItem(dialog, IDT_ABOUT_VERSION), dy, 0);
    // The list moves down by dy and loses dy in height, so its bottom edge stays where the
    // template put it.
    MoveBy(GetDlgItem(dialog, IDC_ABOUT_COMPONENTS), dy, -dy);
}

void CAboutDlg::FillComponents()
{
    const HWND list = GetDlgItem(Handle(), IDC_ABOUT_COMPONENTS);
    SendMessageA(list, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_FULLROWSELECT, LVS_EX_FULLROWSELECT);
    // The first column, which holds the component names, has an empty header.
    const char* headers[] = {"", i18n::Message(i18n::kMsgVersion), i18n::Message(i18n::kMsgColumnDate),
                             i18n::Message(i18n::kMsgColumnRecords), i18n::Message(i18n::kMsgColumnStatus)};
    for (int column = 0; column < 5; ++column) {
        LVCOLUMNA format{};
        format.mask = LVCF_TEXT | LVCF_SUBITEM;
        format.pszText = const_cast<char*>(headers[column]);
        format.iSubItem = column;
        SendMessageA(list, LVM_INSERTCOLUMNA, static_cast<WPARAM>(column), reinterpret_cast<LPARAM>(&format));
    }
    int index = 0;
    for (const AboutRow& row : AboutRows(facts_)) {
        const std::string* cells[] = {&row.name, &row.version, &row.date, &row.records, &row.status};
        LVITEMA item{};
        item.mask = LVIF_TEXT;
        item.iItem = index;
        item.pszText = const_cast<char*>(cells[0]->c_str());
        // The row is inserted with its name first; the other four cells are then set as subitems
        // of row `index`.
        SendMessageA(list, LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&item));
        for (int column = 1; column < 5; ++column) {
            item.iSubItem = column;
            item.pszText = const_cast<char*>(cells[column]->c_str());
            SendMessageA(list, LVM_SETITEMTEXTA, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item));
        }
        ++index;
    }
    // Each column as wide as its widest cell or its header, with the list's
    // padding on both sides.
    std::vector<std::vector<std::string>> texts(5);
    // Each column's header text is measured along with its cells, so a header wider than every
    // cell still fits.
    for (int column = 0; column < 5; ++column)
        texts[static_cast<size_t>(column)].push_back(headers[column]);
    for (const AboutRow& row : AboutRows(facts_)) {
        const std::string* cells[] = {&row.name, &row.version, &row.date, &row.records, &row.status};
        for (int column = 0; column < 5; ++column)
            texts[static_cast<size_t>(column)].push_back(*cells[column]);
    }
    for (int column = 0; column < 5; ++column) {
        LRESULT width = 0;
        for (const std::string& text : texts[static_cast<size_t>(column)])
            width = std::max(width, SendMessageA(list, LVM_GETSTRINGWIDTHA, 0, reinterpret_cast<LPARAM>(text.c_str())));
        // The 16 pixels are the padding on both sides that the comment above describes, added to
        // the widest measured text.
        SendMessageA(list, LVM_SETCOLUMNWIDTH, static_cast<WPARAM>(column), width + 16);
    }
}

// The title text, in the title bar's font and colour, 18 pixels from the
// window's left edge and centred in the band above the client area.
void CAboutDlg::PaintCaption()
{
    const HWND window = Handle();
    RECT frame{};
    GetWindowRect(window, &frame);
    POINT clientTop{0, 0};
    ClientToScreen(window, &clientTop);
    // The height from the window's outer top down to the client area, which covers the title bar
    // and the top border. A window with no such band gets no caption.
    const int band = clientTop.y - frame.top;
    if (band <= 0)
        return;
    NONCLIENTMETRICSA metrics{};
    metrics.cbSize = sizeof(metrics);
    SystemParametersInfoA(SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0);
    // A new font is created from the current system caption metrics on every call and is deleted
    // at the end, so changes to the system settings are picked up.
    const HFONT font = CreateFontIndirectA(&metrics.lfCaptionFont);
    const HDC dc = GetWindowDC(window);
    const HGDIOBJ previous = SelectObject(dc, font);
    const char* text = i18n::Message(i18n::kMsgAboutTitle);
    SIZE size{};
    GetTextExtentPoint32A(dc, text, static_cast<int>(lstrlenA(text)), &size);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(COLOR_CAPTIONTEXT));
    // Centred vertically in the band. For example, a band of 30 and text 16 high give y = 7.
    TextOutA(dc, kCaptionLeft, (band - size.cy) / 2, text, static_cast<int>(lstrlenA(text)));
    // The DC's original font is selected back in before the DC is released and the caption font is
    // deleted.
    SelectObject(dc, previous);
    ReleaseDC(window, dc);
    DeleteObject(font);
}

}  // namespace zorva::ui
