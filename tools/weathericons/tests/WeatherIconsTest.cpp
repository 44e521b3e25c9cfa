// The icons under data/img/defaulticon are generated: they must be what the generator makes
// today, and every icon name HtmlConfig.xml maps a condition to must have its picture.
#include <QImage>
#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>

#include "WeatherIcons.h"

namespace fs = std::filesystem;

namespace {

// Data folder named by the ORVELLE_DATA_SOURCE macro; the committed icons and HtmlConfig.xml are
// read from it.
const fs::path DataFolder = ORVELLE_DATA_SOURCE;

QImage Load(const fs::path& path) {
    // Converts to ARGB32 so pixel() yields the same channel layout whatever format the PNG decodes
    // to. A missing file gives a null image.
    return QImage(QString::fromStdString(path.string())).convertToFormat(QImage::Format_ARGB32);
}

}  // namespace

TEST(WeatherIcons, CommittedIconsAreWhatTheGeneratorMakes) {
    // mkdtemp rewrites XXXXXX in place, so it needs the writable buffer from data().
    std::string pattern = (fs::temp_directory_path() / "weathericons-XXXXXX").string();
    const fs::path fresh = mkdtemp(pattern.data());
    for (const std::string& relative : weathericons::GenerateAll(fresh.string())) {
        SCOPED_TRACE(relative);
        const QImage committed = Load(DataFolder / relative);
        const QImage made = Load(fresh / relative);
        ASSERT_FALSE(committed.isNull()) << "run weathericons on data/ and commit the result";
        ASSERT_EQ(committed.size(), made.size());
        // worst is the largest difference in any channel of any pixel. A difference of 2 passes
        // (200 against 202), but 3 fails.
        int worst = 0;
        for (int y = 0; y < made.height(); ++y)
            for (int x = 0; x < made.width(); ++x) {
                const QRgb p = committed.pixel(x, y), q = made.pixel(x, y);
                worst = std::max({worst, std::abs(qAlpha(p) - qAlpha(q)), std::abs(qRed(p) - qRed(q)),
                                  std::abs(qGreen(p) - qGreen(q)), std::abs(qBlue(p) - qBlue(q))});
            }
        EXPECT_LE(worst, 2);
    }
    fs::remove_all(fresh);
    // Nothing stale in the folder.
    const std::set<std::string> names(weathericons::IconNames().begin(), weathericons::IconNames().end());
    // Only stems are compared, so a file whose stem is not a generated name fails whatever its
    // extension.
    for (const auto& entry : fs::directory_iterator(DataFolder / "img/defaulticon"))
        EXPECT_TRUE(names.count(entry.path().stem().string())) << entry.path() << " is not generated";
}

TEST(WeatherIcons, EveryConfiguredConditionHasAPicture) {
    pugi::xml_document config;
    ASSERT_TRUE(config.load_file((DataFolder / "HtmlConfig.xml").c_str()));
    const std::set<std::string> names(weathericons::IconNames().begin(), weathericons::IconNames().end());
    int mapped = 0;
    // Each child element of a top-level section's <img> is one condition code, and its text must
    // be an icon name.
    for (pugi::xml_node section : config.document_element().children())
        for (pugi::xml_node code : section.child("img").children()) {
            ++mapped;
            EXPECT_TRUE(names.count(code.text().get())) << section.name() << "/" << code.name() << " -> " << code.text().get();
        }
    // Without this, a config with no img entries would pass trivially.
    EXPECT_GT(mapped, 0);
    for (const char* fixed : {"na", "none", "weathererror"}) EXPECT_TRUE(names.count(fixed)) << fixed;
    // Drawn, not blank: each icon has opaque pixels.
    for (const std::string& name : weathericons::IconNames()) {
        const QImage image = weathericons::DrawIcon(name).convertToFormat(QImage::Format_ARGB32);
        int opaque = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) opaque += qAlpha(image.pixel(x, y)) > 128;
        // More than 60 pixels with alpha above 128 counts as drawn. A null image has no pixels and
        // fails.
        EXPECT_GT(opaque, 60) << name;
    }
}
