/*
 * Writes each shipped skin's folder under the data folder: first skin.xml from BuildSkinDocument,
 * then the panel and arrow images, and last the shared images. Each file is recorded in written as
 * a "/"-joined path relative to the root, in write order. That list is what main prints and what
 * the test compares against the committed tree.
 */
#include "SkinGenerator.h"

#include <filesystem>

#include "ImageFile.h"
#include "PanelPainter.h"
#include "SharedImages.h"
#include "ShippedSkins.h"
#include "SkinDocument.h"
#include "orvelle/core/XmlNode.h"

namespace skingen {

std::vector<std::string> GenerateAll(const std::string& dataFolder) {
    const std::filesystem::path root(dataFolder);
    std::vector<std::string> written;
    // Saves below the root but records only the relative string, so the returned list holds no
    // absolute paths.
    auto save = [&](const std::string& relative, const QImage& image) {
        SaveImage(image, (root / relative).string());
        written.push_back(relative);
    };

    for (const TSkinStyle& skin : ShippedSkins()) {
        const std::string folder = "skins/" + skin.Name + "/";
        std::filesystem::create_directories(root / folder);
        pugi::xml_document document;
        BuildSkinDocument(skin, document);
        orvelle::SaveXmlFile(document, (root / (folder + "skin.xml")).string());
        written.push_back(folder + "skin.xml");
        // The list windows share one image; the month and weather windows have their own.
        save(folder + skin.Calendar.Bitmap, PaintPanel(skin.Calendar));
        save(folder + skin.Appointment.Bitmap, PaintPanel(skin.Appointment));
        save(folder + skin.Weather.Bitmap, PaintPanel(skin.Weather));
        save(folder + "next.png", PaintArrow(skin.MonthItems.Arrow, true));
        save(folder + "prev.png", PaintArrow(skin.MonthItems.Arrow, false));
    }
    for (const auto& [relative, image] : SharedImages()) save(relative, image);
    return written;
}

}  // namespace skingen
