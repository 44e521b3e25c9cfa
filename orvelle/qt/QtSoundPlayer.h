#pragma once
#include "orvelle/core/ReminderClock.h"

#include <memory>

class QSoundEffect;

namespace orvelle {

// The chime on QSoundEffect: plays in the background; a file that cannot be played stays silent.
class TQtSoundPlayer : public ISoundPlayer {
public:
    TQtSoundPlayer();
    ~TQtSoundPlayer() override;
    void PlayAsync(const std::string& path) override;

private:
    std::unique_ptr<QSoundEffect> FEffect;
};

}  // namespace orvelle
