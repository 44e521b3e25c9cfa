/*
 * Implements the base desktop window, whose picture is composed on an off-screen canvas and only
 * copied onto the widget. Subclasses paint into Tool in the order PaintBackground, PaintHeader,
 * PaintRows, then call Present. PaintBackground replaces the canvas with one sized to the skin and
 * content and fixes the window to that size. The canvas hands the finished image back through
 * PresentImage, which keeps it for paintEvent and sets the input shape. The mode setting maps to
 * Qt flags and X11 window states, mouse moves drive the row highlight and window-manager drags,
 * and each settled move is written to formpos.ini.
 */
#include "orvelle/desk/DeskForm.h"

#include "orvelle/core/GUITool.h"
#include "orvelle/core/QuilletManager.h"
#include "orvelle/core/Setting.h"
#include "orvelle/core/callist.h"
#include "orvelle/desk/FormPlacement.h"
#include "orvelle/desk/X11Desktop.h"
#include "orvelle/qt/Guarded.h"
#include "orvelle/qt/QtMessageBox.h"
#include "orvelle/qt/QtText.h"

#include <QAction>
#include <QCloseEvent>
#include <QFileInfo>
#include <QMenu>
#include <QMouseEvent>
#include <QResizeEvent>
#include <QPainter>
#include <QToolTip>
#include <QWindow>

namespace orvelle {

namespace {

// All windows share one placement file in the current data folder, one section per component name.
std::string FormPosPath() { return CurrentDataFolder() + "formpos.ini"; }

// Qt reads a single '&' in an action text as a shortcut marker; doubling it shows a calendar name
// such as "Work & Home" as written.
QString MenuText(const std::string& text) { return ToQString(text).replace('&', QStringLiteral("&&")); }

// Compares captions as the menu shows them: shortcut markers dropped, case ignored; a null action
// never matches.
bool SameEntry(QAction* action, const char* caption) {
    return action && action->text().remove('&').compare(QLatin1String(caption), Qt::CaseInsensitive) == 0;
}

// Keeps the non-X11 mode message to one log line per run, however many windows apply their mode.
bool WaylandOnlyLogged = false;

}  // namespace

// Style bits are 1 bold, 2 italic, 4 underline and 8 strike-out, OR-ed with extraStyle, so a bold
// font with extraStyle 8 comes out bold and struck out; a size below 1 becomes 1 pixel.
QFont SkinFont(TXMLFontType font, int extraStyle) {
    const int style = font.Style() | extraStyle;
    QFont f(ToQString(font.FontName()));
    f.setPixelSize(std::max(1, font.Size()));
    f.setBold(style & 1);
    f.setItalic(style & 2);
    f.setUnderline(style & 4);
    f.setStrikeOut(style & 8);
    return f;
}

// Traced: a first call with running false logs the opaque case and returns false; a first call
// with running true logs nothing and returns false; after that, only a value differing from the
// last one logs and returns true.
bool NoteCompositing(TDeskContext& context, bool running) {
    const bool changed = context.CompositingNoted && running != context.Compositing;
    if ((!context.CompositingNoted && !running) || changed) {
        if (TGUITools* tools = GUITools())
            tools->Log(running ? "A compositing manager runs now: the windows are drawn with their transparency"
                                  : "No compositing manager runs: the windows are painted over an opaque background");
    }
    context.CompositingNoted = true;
    context.Compositing = running;
    return changed;
}

TCustomDeskForm::TCustomDeskForm(std::string componentName, TDeskContext& context, QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint), FComponentName(std::move(componentName)), FContext(context) {
    setObjectName(ToQString(FComponentName));
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setMouseTracking(true);

    // Where the window stood; it takes its size from the skin at its first refresh.
    if (auto rect = TFormPlacement(FormPosPath(), FComponentName).Restore()) {
        // The stored rectangle is pulled back onto a screen before use, and FStoredPlacement
        // records that one was found.
        const QRect kept = KeepOnScreen(*rect);
        move(kept.topLeft());
        resize(kept.size());
        FStoredPlacement = true;
    }
    // Each move restarts this single-shot timer, so a drag is saved once, 400 ms after its last
    // move, and the drag flag is cleared then.
    FPlacementTimer.setSingleShot(true);
    FPlacementTimer.setInterval(400);
    connect(&FPlacementTimer, &QTimer::timeout, this, [this] {
        FUserMoving = false;
        RunGuarded([this] { SavePlacement(); });
    });

    IsLocked = !Settings().AppearenceSetting().Movable();
    SkinName = Settings().AppearenceSetting().StyleName();
    // The requested name is kept apart from SkinName, which LoadSkin may replace with a fallback,
    // so RefreshWindow does not reload each time it sees the setting still naming a missing skin.
    FRequestedSkin = SkinName;
    LoadSkin();
    // A first canvas so Tool is never null; PaintBackground replaces it with one sized to the
    // skin.
    Tool = TGdiTool::CreateCanvas(width() + 100, height() + 100);
    Tool->SetImageFolder(FContext.ImageFolder);
    Tool->SetConstantAlpha(Settings().AppearenceSetting().ConstantAlpha());

    FSettingAction = new QAction(QStringLiteral("Setting..."), this);
    connect(FSettingAction, &QAction::triggered, this, [this] {
        RunGuarded([this] {
            if (FContext.OpenPreferences) FContext.OpenPreferences();
            else ShowNotAvailableYet("The preferences dialog", this);
        });
    });
    FEditSkinAction = new QAction(QStringLiteral("Edit skin..."), this);
    connect(FEditSkinAction, &QAction::triggered, this, [this] {
        RunGuarded([this] {
            if (FContext.OpenSkinEditor) FContext.OpenSkinEditor(FComponentName, SkinName);
            else ShowNotAvailableYet("The skin editor", this);
        });
    });
    FBaseSeparator = new QAction(this);
    FBaseSeparator->setSeparator(true);

    ModeName = CurrentModeName();
    ApplyWindowMode();
    // From here on moveEvent reacts, comparing later spontaneous moves with this point.
    FPlacedAt = pos();
    FPlacementRestored = true;
}

TCustomDeskForm::~TCustomDeskForm() = default;

std::string TCustomDeskForm::CurrentModeName() {
    TXMLAppearenceSettingType a = Settings().AppearenceSetting();
    std::string name;
    if (a.Normal()) name = "Normal";
    // Later checks overwrite earlier ones, so with Normal and Desktop both set the mode is
    // "Desktop".
    if (a.Topmost()) name = "Topmost";
    if (a.Desktop()) name = "Desktop";
    return name;
}

void TCustomDeskForm::ApplyWindowMode() {
    const std::string mode = CurrentModeName();
    const bool x11 = RunsOnX11();
    if (!x11 && mode != "Normal" && !mode.empty() && !WaylandOnlyLogged && GUITools()) {
        WaylandOnlyLogged = true;
        GUITools()->Log("The desktop and topmost window modes need X11; the windows run in Normal mode");
    }
    Qt::WindowFlags flags = Qt::Tool | Qt::FramelessWindowHint;
    if (x11 && mode == "Desktop") flags |= Qt::WindowStaysOnBottomHint;
    if (x11 && mode == "Topmost") flags |= Qt::WindowStaysOnTopHint;
    // QWidget::setWindowFlags would hide a shown window; the QWindow takes them in place.
    if (windowHandle()) windowHandle()->setFlags(flags);
    else setWindowFlags(flags);

    ApplyStates();
}

void TCustomDeskForm::ApplyStates() {
    // Needs the native window: off X11, or before winId has created it, nothing is set. Every mode
    // skips the taskbar; Desktop also skips the pager, sticks to all desktops and keeps below,
    // Topmost keeps above.
    if (!RunsOnX11() || !windowHandle()) return;
    const std::string mode = CurrentModeName();
    TNetWmStates states;
    states.SkipTaskbar = true;
    states.SkipPager = mode == "Desktop";
    states.Sticky = mode == "Desktop";
    states.Below = mode == "Desktop";
    states.Above = mode == "Topmost";
    ApplyNetWmStates(windowHandle(), states);
}

void TCustomDeskForm::LoadSkin() {
    TSkinLoader::TLoadedSkin loaded = FContext.SkinLoader.Load(CurrentDataFolder(), SkinName);
    // The loader may return another skin than asked for, so SkinName takes the name actually
    // loaded.
    SkinDocument = loaded.Document;
    SkinName = loaded.SkinName;
    const std::string file = TSkinLoader::SkinFilePath(CurrentDataFolder(), SkinName);
    // The folder keeps its trailing slash so image names append directly; a path with no '/' gives
    // npos + 1, which wraps to 0 and yields an empty folder.
    SkinFolder = file.empty() ? std::string() : file.substr(0, file.rfind('/') + 1);
    WindowSkin = SkinDocument ? FindWindowSetting(*SkinDocument, FComponentName) : TXMLWindowSettingType();
}

void TCustomDeskForm::UseSkinDocument(std::shared_ptr<TSkinDocument> document) {
    // Only the description changes: SkinName and SkinFolder stay those of the loaded skin, so
    // images still come from its folder.
    SkinDocument = std::move(document);
    WindowSkin = SkinDocument ? FindWindowSetting(*SkinDocument, FComponentName) : TXMLWindowSettingType();
}

std::string TCustomDeskForm::SkinImagePath(const std::string& name) const {
    // A name with either separator is a path, backslashes turned to slashes, e.g. "img\\bar.png"
    // gives "img/bar.png"; a bare name is looked up in SkinFolder.
    if (name.find('/') != std::string::npos || name.find('\\') != std::string::npos) {
        std::string path = name;
        for (char& c : path)
            if (c == '\\') c = '/';
        return path;
    }
    return SkinFolder + name;
}

void TCustomDeskForm::RefreshWindow() {
    const std::string mode = CurrentModeName();
    if (mode != ModeName) {
        ApplyWindowMode();
        ModeName = mode;
    }
    const std::string style = Settings().AppearenceSetting().StyleName();
    // A missing skin falls back once; the stored name is retried only when the user changes it.
    if (style != FRequestedSkin) {
        FRequestedSkin = style;
        SkinName = style;
        LoadSkin();
    }
}

void TCustomDeskForm::ShowWindow() {
    // The states go onto the window before it is mapped, where the window manager reads them, and
    // once more when it has been mapped, in case the manager took the map first.
    winId();
    ApplyWindowMode();
    show();
    QTimer::singleShot(300, this, [this] { RunGuarded([this] { ApplyStates(); }); });
    // PresentImage sets the input shape only on a visible window, so an image presented before
    // show is handed over again now.
    if (!FPresented.isNull()) Present();
}

std::string TCustomDeskForm::Caption() const { return FCaption; }

void TCustomDeskForm::SetCaption(const std::string& caption) {
    FCaption = caption;
    setWindowTitle(ToQString(caption));
}

int TCustomDeskForm::ContentHeight() {
    if (!WindowSkin.Assigned()) return 1;
    // Example: background offset y 30, rows 200 high, bottom margin 12 gives 30 + 200 + 12 + 10 =
    // 252 pixels.
    return WindowSkin.Background().Offset().Y() + List.TotalHeight() + WindowSkin.Background().Margin().Bottom() + 10;
}

void TCustomDeskForm::PaintBackground() {
    const int h = std::max(1, ContentHeight());
    const int w = WindowSkin.Assigned() ? std::max(1, WindowSkin.Background().Width()) : 1;
    // Each background paint starts a fresh canvas, discarding the previous picture, so header and
    // rows must be painted after it.
    Tool = TGdiTool::CreateCanvas(w, h);
    Tool->SetImageFolder(FContext.ImageFolder);
    Tool->SetConstantAlpha(Settings().AppearenceSetting().ConstantAlpha());
    // The new size reaches resizeEvent, which reports a changed height to OnHeightChanged.
    setFixedSize(w, h);
    if (!WindowSkin.Assigned()) return;
    TXMLBackgroundType bg = WindowSkin.Background();
    const std::string bitmap = bg.Bitmap();
    // With no bitmap, or one that fails to load, the canvas stays blank at its new size.
    if (bitmap.empty()) return;
    const QImage image(ToQString(SkinImagePath(bitmap)));
    if (image.isNull()) return;
    TXMLMarginType m = bg.Margin();
    Tool->DrawNineSlice(image, m.Top(), m.Left(), m.Bottom(), m.Right(), w, h);
}

void TCustomDeskForm::PaintHeader() {
    if (!WindowSkin.Assigned()) return;
    TXMLHeaderType header = WindowSkin.Header();
    const std::string bitmap = header.Bitmap();
    // A header bitmap wins over header text; when its name is set but the file does not load,
    // neither is drawn.
    if (!bitmap.empty()) {
        const QImage image(ToQString(SkinImagePath(bitmap)));
        if (!image.isNull()) Tool->DrawImageFile(SkinImagePath(bitmap), {0, 0, image.width(), image.height()});
        return;
    }
    const std::string text = header.Text();
    if (text.empty()) return;
    TXMLFontType font = header.Font();
    Tool->SetFont(font.FontName(), font.Size(), font.Style());
    Tool->DrawText(text, header.Offset().X(), header.Offset().Y(), font.Color());
}

void TCustomDeskForm::PaintRows() {
    if (WindowSkin.Assigned()) PaintListRows(*Tool, List);
}

int TCustomDeskForm::RowAt(int y) const { return WindowSkin.Assigned() ? List.RowAt(y) : -1; }

void TCustomDeskForm::Present() {
    if (Tool) Tool->Present(*this);
}

void TCustomDeskForm::PresentImage(const QImage& canvas, int constantAlpha) {
    FPresented = canvas;
    FPresentedAlpha = constantAlpha;
    // With compositing the window takes input only where the image is not transparent, so clicks
    // pass through the rest; without it the whole rectangle takes input, matching the opaque
    // backdrop.
    if (windowHandle() && isVisible()) {
        if (FContext.Compositing) SetInputShapeFromAlpha(windowHandle(), canvas);
        else ClearInputShape(windowHandle());
    }
    update();
}

void TCustomDeskForm::paintEvent(QPaintEvent*) {
    QPainter p(this);
    // Source mode clears the widget to transparent. Without compositing the backdrop is filled and
    // SourceOver blends the image over it; with compositing the image's alpha replaces the pixels.
    // The constant alpha scales the whole image, e.g. 204 gives opacity 0.8.
    p.setCompositionMode(QPainter::CompositionMode_Source);
    p.fillRect(rect(), Qt::transparent);
    if (!FContext.Compositing) {
        p.fillRect(rect(), QColor::fromRgba(kOpaqueBackdrop));
        p.setCompositionMode(QPainter::CompositionMode_SourceOver);
    }
    p.setOpacity(FPresentedAlpha / 255.0);
    p.drawImage(0, 0, FPresented);
}

void TCustomDeskForm::mouseMoveEvent(QMouseEvent* event) {
    RunGuarded([&] {
        // A held left button hands the drag to the window manager; with the right button held the
        // hover is left as it is.
        if (event->buttons() & Qt::LeftButton) {
            StartDrag();
            return;
        }
        if (event->buttons() & Qt::RightButton) return;
        HoverRow(event->position().toPoint().y());
    });
}

void TCustomDeskForm::HoverRow(int y) {
    const int row = RowAt(y);
    if (row < 0 || row == LastHoverRow) return;
    // LastHoverRow is set before the checks below, so a rejected row is not retried until the
    // pointer reaches another row or leaves.
    LastHoverRow = row;
    // The band starts 2 pixels above the row: a row at 40, 16 high, gives 38 to 56. Bands under 10
    // pixels or ending past 3000 are not highlighted, nor any when RowHoverEnabled is false.
    const int bandTop = List.Top(row) - 2;
    const int bandBottom = List.Top(row) + List.Height(row);
    if (bandBottom - bandTop < 10 || bandBottom > 3000 || !RowHoverEnabled) return;
    const int left = WindowSkin.Background().Offset().X();
    Tool->HighlightRect({left, bandTop, left + WindowSkin.Background().TextMaxWidth(), bandBottom});
    HighlightShown = true;
    Present();
}

void TCustomDeskForm::leaveEvent(QEvent*) {
    RunGuarded([this] {
        QToolTip::hideText();
        if (HighlightShown) {
            // RestoreArea puts back what the highlight covered; resetting the row lets re-entering
            // it highlight again.
            Tool->RestoreArea();
            Present();
            HighlightShown = false;
        }
        LastHoverRow = -1;
    });
}

void TCustomDeskForm::mouseReleaseEvent(QMouseEvent*) {
    RunGuarded([this] { SavePlacement(); });
}

void TCustomDeskForm::StartDrag() {
    // Dragging reads the setting each time, so "Lock all" in one window locks them all.
    if (Settings().AppearenceSetting().Movable() && windowHandle()) FUserMoving = windowHandle()->startSystemMove();
}

void TCustomDeskForm::moveEvent(QMoveEvent* event) {
    if (!FPlacementRestored) return;
    // Only the program and the user's drags place these windows. A window manager that places one
    // anew by itself (some do at mapping time, at the top left) is undone, and never saved.
    if (event->spontaneous() && !FUserMoving && FPlacedAt && isVisible() && event->pos() != *FPlacedAt) {
        const QPoint back = *FPlacedAt;
        // The move back is queued to run after this event rather than made inside it, and
        // FPlacedAt keeps the old point.
        QTimer::singleShot(0, this, [this, back] { move(back); });
        return;
    }
    FPlacedAt = event->pos();
    // A system move ends in the window manager, which keeps the button release: save when the
    // window has stopped moving.
    if (isVisible()) FPlacementTimer.start();
}

void TCustomDeskForm::resizeEvent(QResizeEvent* event) {
    const int oldHeight = event->oldSize().height();
    // Resizes without an earlier height, such as the first sizing, are not reported.
    if (OnHeightChanged && oldHeight > 0 && oldHeight != event->size().height())
        RunGuarded([&] { OnHeightChanged(*this, oldHeight); });
}

void TCustomDeskForm::closeEvent(QCloseEvent* event) {
    RunGuarded([this] { SavePlacement(); });
    QWidget::closeEvent(event);
}

void TCustomDeskForm::SavePlacement() {
    // Nothing is saved without GUITools or before the skin has sized the window past 1 pixel wide,
    // so a placeholder size never overwrites a stored one.
    if (!GUITools() || width() <= 1) return;
    TFormPlacement(FormPosPath(), FComponentName).Save(QRect(pos(), size()));
}

void TCustomDeskForm::MergePopupMenu(QMenu* windowMenu) {
    const QList<QAction*> actions = windowMenu->actions();
    // Merging happens once per menu: if any shared entry is already present, nothing is added.
    for (QAction* shared : {FSettingAction, FEditSkinAction, FBaseSeparator})
        if (actions.contains(shared)) return;
    // Example: a menu A, B, C, D gets the entries before C; with fewer than two entries they go at
    // the end, as a null position appends.
    QAction* before = actions.size() >= 2 ? actions[actions.size() - 2] : nullptr;
    windowMenu->insertActions(before, {FSettingAction, FEditSkinAction, FBaseSeparator});
}

void TCustomDeskForm::BuildCalendarMenu(QMenu* menu, QAction* calendarItem) {
    QList<QAction*> actions = menu->actions();
    qsizetype at = actions.indexOf(calendarItem);
    // The item must already be in the menu, else nothing is built.
    if (at < 0) return;
    // The expected order is "Manage calendars...", "Add calendar...", then the item; missing
    // entries are created in place, so repeated calls add nothing.
    QAction* add = at >= 1 ? actions[at - 1] : nullptr;
    if (!SameEntry(add, "Add calendar...")) {
        add = new QAction(QStringLiteral("Add calendar..."), menu);
        connect(add, &QAction::triggered, this,
                [this] {
                    RunGuarded([this] {
                        if (FContext.AddCalendar) FContext.AddCalendar();
                        else ShowNotAvailableYet("Adding a calendar", this);
                    });
                });
        menu->insertAction(calendarItem, add);
        // Read again because the insert shifted the item's index by one.
        actions = menu->actions();
        at = actions.indexOf(calendarItem);
    }
    if (!SameEntry(at >= 2 ? actions[at - 2] : nullptr, "Manage calendars...")) {
        QAction* manage = new QAction(QStringLiteral("Manage calendars..."), menu);
        connect(manage, &QAction::triggered, this,
                [this] {
                    RunGuarded([this] {
                        if (FContext.ManageCalendars) FContext.ManageCalendars();
                        else ShowNotAvailableYet("The calendar list dialog", this);
                    });
                });
        menu->insertAction(add, manage);
    }

    CalendarMenuItem = calendarItem;
    QMenu* sub = calendarItem->menu();
    if (!sub) return;
    // The submenu is rebuilt from the calendar list on every call; each entry carries its list
    // index as data.
    sub->clear();
    TXMLCalListType list = CalendarList();
    for (int i = 0; i < list.Count(); ++i) {
        TXMLCalType cal = list.Cal(i);
        QAction* entry = sub->addAction(MenuText(cal.Name()));
        entry->setCheckable(true);
        entry->setChecked(cal.IsActive());
        entry->setData(i);
        // The index is fixed when the entry is made, so the menu must be rebuilt after the list
        // changes for entries to match their calendars.
        connect(entry, &QAction::triggered, this, [this, i](bool checked) {
            RunGuarded([&] {
                if (FContext.Manager) FContext.Manager->SetCalendarActive(i, checked);
            });
        });
    }
}

void TCustomDeskForm::ToggleLock(QAction* entry) {
    TXMLAppearenceSettingType a = Settings().AppearenceSetting();
    // Flips the shared Movable setting, which StartDrag reads on every drag, so the lock holds in
    // all windows.
    const bool movable = !a.Movable();
    a.SetMovable(movable);
    IsLocked = !movable;
    if (entry) entry->setText(IsLocked ? QStringLiteral("Unlock all") : QStringLiteral("Lock all"));
    SaveSettings();
}

QAction* TCustomDeskForm::AddMenuEntry(QMenu* menu, const char* caption, std::function<void()> work) {
    QAction* a = menu->addAction(QString::fromUtf8(caption));
    connect(a, &QAction::triggered, this, [work = std::move(work)] { RunGuarded(work); });
    return a;
}

// The global qualifier reaches the free function; unqualified, the name would find this member and
// call itself.
void TCustomDeskForm::SaveSettings() { ::orvelle::SaveSettings(); }

}  // namespace orvelle
