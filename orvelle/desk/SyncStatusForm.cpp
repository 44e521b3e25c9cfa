#include "orvelle/desk/SyncStatusForm.h"

#include "orvelle/core/GUITool.h"
#include "orvelle/qt/Guarded.h"
#include "orvelle/qt/QtText.h"

#include <algorithm>

namespace orvelle {

namespace {
constexpr int kTextLeft = 10;
}  // namespace

TSyncStatusForm::TSyncStatusForm(TDeskContext& context, QWidget* parent)
    : TCustomDeskForm("SyncStatusForm", context, parent) {
    SetCaption("Syncing");
    FDotTimer.setInterval(700);
    connect(&FDotTimer, &QTimer::timeout, this, [this] { RunGuarded([this] { DotTick(); }); });
    FDotTimer.start();
    FBackgroundPath = CurrentDataFolder() + "img/bk.png";
    FBackground = QImage(ToQString(FBackgroundPath));
    // A missing image leaves a window with nothing to show; the run goes on regardless.
    setFixedSize(std::max(1, FBackground.width()), std::max(1, FBackground.height()));
    PaintStatus();
}

TSyncStatusForm::~TSyncStatusForm() { FDotTimer.stop(); }


void TSyncStatusForm::DotTick() {
    ++DotCount;
    PaintStatus();
}

void TSyncStatusForm::PaintStatus() {
    // Up to ten dots, then one again.
    const std::string text = "Syncing" + std::string(DotCount <= 10 ? static_cast<std::size_t>(DotCount) : 1u, '.');
    if (DotCount > 10) DotCount = 0;
    FShown = text;
    const int alpha = Tool ? Tool->ConstantAlpha() : 255;
    Tool = TGdiTool::CreateCanvas(width(), height());
    Tool->SetConstantAlpha(alpha);
    if (!FBackground.isNull()) {
        Tool->DrawImageFile(FBackgroundPath, {0, 0, width(), height()});
        Tool->SetFont("Arial", 10, 1);
        // Set in from the panel's rounded border and centred above its accent line at the bottom,
        // so the word is neither clipped at the top nor crammed into the corner.
        const int textHeight = Tool->MeasureTextHeight(text, width()) - 5;
        const int band = height() * 5 / 6;
        Tool->DrawText(text, kTextLeft, std::max(2, (band - textHeight) / 2), 0xFFFFFFFF);
    }
    Present();
}

}  // namespace orvelle
