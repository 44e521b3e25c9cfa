/*
 * Plays a sound file through one QSoundEffect, created on the first call and reused after that.
 */
#include "orvelle/qt/QtSoundPlayer.h"

#include "orvelle/qt/QtText.h"

#include <QSoundEffect>
#include <QUrl>

namespace orvelle {

TQtSoundPlayer::TQtSoundPlayer() = default;
TQtSoundPlayer::~TQtSoundPlayer() = default;

void TQtSoundPlayer::PlayAsync(const std::string& path) {
    if (!FEffect) FEffect = std::make_unique<QSoundEffect>();
    const QUrl url = QUrl::fromLocalFile(ToQString(path));
    // When the path is the same as before, nothing is reloaded and the loaded sound plays again.
    if (FEffect->source() != url) FEffect->setSource(url);  // loads in the background
    FEffect->play();
}

}  // namespace orvelle
