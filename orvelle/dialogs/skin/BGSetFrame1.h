#pragma once
// The position-only background panel: where a picture item (a navigation button) stands.
#include "orvelle/dialogs/skin/BGSetFrame.h"

namespace orvelle {

class TBGSetFrame1 : public TBGSetFrame {
public:
    explicit TBGSetFrame1(QWidget* parent = nullptr) : TBGSetFrame(true, parent) {}
};

}  // namespace orvelle
