#pragma once
// The base of the desktop windows: a frameless, per-pixel-alpha window whose picture is composed on
// a TGdiTool canvas; the window modes, dragging and locking, the stored position, the skin with its
// background, header and list rows, the row hover highlight and the shared menu entries.
#include "orvelle/core/QuilletManager.h"
#include "orvelle/core/Startup.h"
#include "orvelle/desk/GdiTool.h"
#include "orvelle/desk/ListLayout.h"
#include "orvelle/desk/Skin.h"
#include "orvelle/desk/SkinLoader.h"

#include <QFont>
#include <QImage>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <optional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QAction;
class QMenu;

namespace orvelle {

// What the desktop windows share.
// What an editor opens on: an existing event or to-do, or a new one (neither set) on Day.
struct TEditRequest {
    quillet::EventPtr Event;
    quillet::TodoPtr Todo;
    quillet::DateValue Day = 0;
    bool HasOccurrence = false;
    quillet::Secs OccurrenceStart = 0;  // host-local wall time, or the date of an all-day event
};

struct TDeskContext {
    TSkinLoader SkinLoader;  // one message per missing skin for the whole run
    TQuilletManager* Manager = nullptr;
    IMessageBox* Messages = nullptr;  // the calendar manager's error boxes; Qt's when not set
    std::string ImageFolder;  // the images every skin shares (img/ of the data folder)
    bool Compositing = true;  // false: paint over an opaque colour, per-pixel alpha would show black
    bool CompositingNoted = false;
    // Entries whose windows arrive later call these when set, and say so when not.
    std::function<void()> OpenPreferences;
    // "Add calendar..." (also the month window's first start) and "Manage calendars...".
    std::function<void()> AddCalendar;
    std::function<void()> ManageCalendars;
    std::function<void(const std::string& windowName, const std::string& skinName)> OpenSkinEditor;
    // "&Help" and "&About..." of the month window.
    std::function<void()> OpenHelp;
    std::function<void()> OpenAbout;
    // The editors; true when the user saved.
    std::function<bool(const TEditRequest&)> OpenEventEditor;
    std::function<bool(const TEditRequest&)> OpenTodoEditor;
    // "Sync with Google Calendar" of every window: the month window's run.
    std::function<void()> SyncWithGoogle;
    // The calendar browser, shown modally.
    std::function<void()> OpenBrowser;
};

// Records whether a compositing manager runs and says so in app.log when that changes (and at the
// first call when none runs); true when it changed.
bool NoteCompositing(TDeskContext& context, bool running);

class TCustomDeskForm : public QWidget, public TDeskWindow, public IPresentTarget {
    Q_OBJECT
public:
    TCustomDeskForm(std::string componentName, TDeskContext& context, QWidget* parent = nullptr);
    ~TCustomDeskForm() override;

    // The window's component name: its skin WindowSetting and its formpos.ini section.
    const std::string& ComponentName() const { return FComponentName; }

    void RefreshWindow() override;
    void ShowWindow() override;
    std::string Caption() const override;
    void SetCaption(const std::string& caption) override;

    virtual void PaintHeader();
    virtual void PaintBackground();
    // The list rows as placed.
    void PaintRows();
    // The list's height with the skin's room above and below it.
    virtual int ContentHeight();
    void Present();
    void PresentImage(const QImage& canvas, int constantAlpha) override;
    // What the window shows now, as a compositor would blend it (tests read it).
    const QImage& PresentedImage() const { return FPresented; }

    // Shows the window in that description of its skin (one being edited) until the next ReloadSkin.
    void UseSkinDocument(std::shared_ptr<TSkinDocument> document);
    // Takes the skin from its file again.
    void ReloadSkin() { LoadSkin(); }

    // "Normal", "Topmost" or "Desktop" as the settings ask, the last that is set; empty for none.
    static std::string CurrentModeName();
    void ApplyWindowMode();

    // Puts the shared entries ("Setting...", "Edit skin...", a separator) into the window's menu,
    // before its last two entries.
    void MergePopupMenu(QMenu* windowMenu);
    // Puts "Add calendar..." and "Manage calendars..." above the item once, and one checkable entry
    // per calendar of the list into it.
    void BuildCalendarMenu(QMenu* menu, QAction* calendarItem);
    void ToggleLock(QAction* entry);
    void SaveSettings();

    // True when formpos.ini told where the window stood.
    bool HasStoredPlacement() const { return FStoredPlacement; }

    // The list row at a window y, -1 for none.
    int RowAt(int y) const;

    TListLayout List;  // the rows of the list windows, placed before they are painted
    int LastHoverRow = -1;
    std::string ModeName;
    bool IsLocked = false;
    QAction* CalendarMenuItem = nullptr;
    std::shared_ptr<TSkinDocument> SkinDocument;
    std::string SkinName;
    std::string SkinFolder;  // where the skin's images are
    std::unique_ptr<TGdiTool> Tool;
    TXMLWindowSettingType WindowSkin;
    bool RowHoverEnabled = false;
    bool HighlightShown = false;
    // Told the old height when the window's height changed (its content grew or shrank).
    std::function<void(TCustomDeskForm&, int oldHeight)> OnHeightChanged;

protected:
    TDeskContext& Context() { return FContext; }
    QAction* SettingAction() const { return FSettingAction; }
    QAction* EditSkinAction() const { return FEditSkinAction; }
    // A menu entry whose work runs guarded.
    QAction* AddMenuEntry(QMenu* menu, const char* caption, std::function<void()> work);
    // A skin image by its name in the skin (a name with a path separator is a path).
    std::string SkinImagePath(const std::string& name) const;
    void SavePlacement();

    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    // Hands a drag to the window manager, unless the windows are locked.
    void StartDrag();
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void LoadSkin();
    void ApplyStates();
    void HoverRow(int y);

    std::string FComponentName;
    TDeskContext& FContext;
    QImage FPresented;
    int FPresentedAlpha = 255;
    std::string FRequestedSkin;  // the StyleName last loaded, whether or not it fell back
    QTimer FPlacementTimer;
    bool FPlacementRestored = false;
    bool FUserMoving = false;  // a drag handed to the window manager, until it has come to rest
    std::optional<QPoint> FPlacedAt;  // where the program or the user last put the window
    bool FStoredPlacement = false;
    QAction* FSettingAction = nullptr;
    QAction* FEditSkinAction = nullptr;
    QAction* FBaseSeparator = nullptr;
    std::string FCaption;
};

// A skin font as a QFont, sized in pixels; extraStyle adds style bits (8 strikes out).
QFont SkinFont(TXMLFontType font, int extraStyle);

// The opaque colour that stands behind the skin when no compositing manager runs.
constexpr TColor kOpaqueBackdrop = 0xFF2E3440;

}  // namespace orvelle
