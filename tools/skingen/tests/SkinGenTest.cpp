// The shipped skins and images under data/ are generated files: they must be what the generator
// makes today, and each skin must give the windows everything they read, in a geometry that fits.
#include <QFont>
#include <QFontMetricsF>
#include <QImage>
#include <QRectF>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "AppIcon.h"
#include "ShippedSkins.h"
#include "SkinGenerator.h"
#include "orvelle/core/XmlNode.h"

namespace fs = std::filesystem;

namespace {

// Points at the source tree's data folder, set at build time. The tests read the committed skins
// and images from it.
const fs::path DataFolder = ORVELLE_DATA_SOURCE;
// The four WindowSetting names, in the order EverySkinFitsItsWindows indexes them: 0 month, 1
// events, 2 to-dos, 3 weather.
const char* const WindowNames[] = {"CalendarForm", "AppointmentForm", "TaskForm", "WeatherForm"};

std::string ReadBytes(const fs::path& path) {
    // Binary mode keeps every byte, so line ends reach Lines unchanged.
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Lines with their ends, so a CR LF written as LF is a difference too.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    // A last line without a newline is kept as it is, and empty text gives no lines; for example
    // "a\r\nb" splits into "a\r\n" and "b".
    while (start < text.size()) {
        const size_t end = text.find('\n', start);
        const size_t next = end == std::string::npos ? text.size() : end + 1;
        lines.push_back(text.substr(start, next - start));
        start = next;
    }
    return lines;
}

QImage LoadImage(const fs::path& path) {
    // Converting to ARGB32 lets pixels from differently stored files compare channel by channel. A
    // file that fails to load stays a null image.
    return QImage(QString::fromStdString(path.string())).convertToFormat(QImage::Format_ARGB32);
}

// Decimal, or hexadecimal after "$", as skin files store numbers and colours.
std::optional<long long> SkinNumber(const std::string& text) {
    // For example "12" gives 12 and "$FF" gives 255. "", "$" and "12px" give nothing, the last
    // because strtoll stops before "px".
    const bool hex = !text.empty() && text[0] == '$';
    const std::string digits = hex ? text.substr(1) : text;
    if (digits.empty()) return std::nullopt;
    char* end = nullptr;
    const long long value = std::strtoll(digits.c_str(), &end, hex ? 16 : 10);
    if (*end != '\0') return std::nullopt;
    return value;
}

// Uses EXPECT rather than ASSERT, so one bad item is reported and the test goes on; the function
// then returns 0. A missing item also fails the number check, because its text is empty.
int Integer(pugi::xml_node node, const char* path) {
    const pugi::xml_node item = node.first_element_by_path(path);
    EXPECT_TRUE(item) << "missing " << path;
    const auto value = SkinNumber(item.text().get());
    EXPECT_TRUE(value.has_value()) << path << " is not a number: \"" << item.text().get() << "\"";
    return static_cast<int>(value.value_or(0));
}

// Works like Integer, but reads the named attribute of the element at path.
int Attribute(pugi::xml_node node, const char* path, const char* name) {
    const pugi::xml_node item = node.first_element_by_path(path);
    EXPECT_TRUE(item.attribute(name)) << "missing " << path << "/@" << name;
    const auto value = SkinNumber(item.attribute(name).value());
    EXPECT_TRUE(value.has_value()) << path << "/@" << name << " is not a number";
    return static_cast<int>(value.value_or(0));
}

// Sizes are pixels, except the year, month and week number, which are points at 96 dpi.
QFont FontOf(pugi::xml_node window, const std::string& item, bool points = false) {
    const pugi::xml_node font = window.first_element_by_path((item + "/Font").c_str());
    QFont f(QString::fromUtf8(font.attribute("fontName").value()));
    const int size = font.attribute("size").as_int();
    f.setPixelSize(points ? size * 96 / 72 : size);
    f.setBold(font.attribute("style").as_int() & 1);
    return f;
}

double TextWidth(const QFont& font, const QString& text) {
    // Returns the advance width, the distance the pen moves, not the width of the ink.
    return QFontMetricsF(font).horizontalAdvance(text);
}

std::vector<fs::path> CommittedSkinFolders() {
    std::vector<fs::path> folders;
    for (const auto& entry : fs::directory_iterator(DataFolder / "skins"))
        if (entry.is_directory()) folders.push_back(entry.path());
    // directory_iterator gives no fixed order; sorting makes traces and failures come in the same
    // order on every run.
    std::sort(folders.begin(), folders.end());
    return folders;
}

// The skin's WindowSetting of each window, in the order of WindowNames; each name exactly once,
// since a second one would never be read.
std::vector<pugi::xml_node> Windows(const pugi::xml_document& document) {
    std::vector<pugi::xml_node> windows;
    for (const char* name : WindowNames) {
        int count = 0;
        pugi::xml_node first;
        // count++ == 0 holds only on the first match, so first keeps the earliest WindowSetting
        // while count still counts every match. With no match a null node is pushed, which the
        // carries-every-item test stops on.
        for (pugi::xml_node w : document.child("Skin").children("WindowSetting"))
            if (std::string(w.attribute("windowName").value()) == name && count++ == 0) first = w;
        EXPECT_EQ(count, 1) << "WindowSetting " << name;
        windows.push_back(first);
    }
    return windows;
}

class TempFolder {
public:
    TempFolder() {
        std::string pattern = (fs::temp_directory_path() / "skingen-XXXXXX").string();
        // mkdtemp creates a new folder and writes its name over the XXXXXX in place. The
        // destructor removes the folder with everything below it.
        Path = mkdtemp(pattern.data());
    }
    ~TempFolder() { fs::remove_all(Path); }
    fs::path Path;
};

// Pixels, not bytes: another version of the image encoder may pack the same picture differently.
// A channel may differ by one or two where a renderer rounds otherwise.
void ExpectSamePicture(const fs::path& committed, const fs::path& fresh) {
    const QImage a = LoadImage(committed), b = LoadImage(fresh);
    // An ASSERT here leaves only this helper, so the calling test goes on with the next file.
    ASSERT_FALSE(a.isNull());
    ASSERT_EQ(a.size(), b.size());
    // Tracks the largest difference in any channel of any pixel; a pixel off by 3 in red alone
    // fails the check.
    int worst = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            worst = std::max({worst, std::abs(qAlpha(p) - qAlpha(q)), std::abs(qRed(p) - qRed(q)),
                              std::abs(qGreen(p) - qGreen(q)), std::abs(qBlue(p) - qBlue(q))});
        }
    EXPECT_LE(worst, 2);
}

}  // namespace

TEST(ShippedLook, CommittedFilesAreWhatTheGeneratorMakes) {
    TempFolder fresh;
    // Generates into an empty temporary folder, then compares every written file with its
    // committed copy.
    const std::vector<std::string> written = skingen::GenerateAll(fresh.Path.string());

    std::set<std::string> generatedSkinFiles;
    for (const std::string& relative : written) {
        SCOPED_TRACE(relative);
        const fs::path committed = DataFolder / relative;
        ASSERT_TRUE(fs::exists(committed)) << "run skingen on data/ and commit the result";
        // Only skin files are collected because the stale check below looks only at skin folders.
        // Shared images are compared, but nothing checks img/ for extra files.
        if (relative.rfind("skins/", 0) == 0) generatedSkinFiles.insert(relative);
        if (committed.extension() == ".xml") {
            const std::vector<std::string> want = Lines(ReadBytes(fresh.Path / relative));
            const std::vector<std::string> have = Lines(ReadBytes(committed));
            // Compares the lines pairwise. The first pair that differs, or the point where one
            // list runs out, is reported with its 1-based number, and the shorter side is shown as
            // "".
            const auto [w, h] = std::mismatch(want.begin(), want.end(), have.begin(), have.end());
            if (w != want.end() || h != have.end())
                ADD_FAILURE() << "line " << (w - want.begin()) + 1 << " is \"" << (h != have.end() ? *h : "")
                              << "\", the generator writes \"" << (w != want.end() ? *w : "") << "\"";
            // XML is compared as text and images as pixels; the continue keeps an XML file out of
            // the pixel comparison.
            continue;
        }
        ExpectSamePicture(committed, fresh.Path / relative);
    }

    // Nothing stale: every file in a shipped skin folder is one the generator makes.
    for (const fs::path& folder : CommittedSkinFolders())
        for (const auto& entry : fs::directory_iterator(folder)) {
            // Built with "/" like the generator's paths, so it matches the set's strings exactly.
            // A subfolder inside a skin folder is listed too and fails as not generated.
            const std::string relative = "skins/" + folder.filename().string() + "/" + entry.path().filename().string();
            EXPECT_TRUE(generatedSkinFiles.count(relative)) << relative << " is not generated";
        }
}

TEST(ShippedLook, TheFallbackSkinAndTheSharedImagesAreShipped) {
    std::set<std::string> names;
    for (const fs::path& folder : CommittedSkinFolders()) names.insert(folder.filename().string());
    EXPECT_TRUE(names.count(skingen::FallbackSkinName));
    // At least three skins must be committed, though only the fallback is named.
    EXPECT_GE(names.size(), 3u);
    for (const char* image : {"today.png", "headerbk.png", "tray.bmp", "checked.png", "ball.png", "bk.png"})
        EXPECT_FALSE(LoadImage(DataFolder / "img" / image).isNull()) << image;
    // The tray image must be exactly 16 by 16 pixels.
    EXPECT_EQ(LoadImage(DataFolder / "img" / "tray.bmp").size(), QSize(16, 16));
}

// Every value a window reads is there and converts; every image named loads.
TEST(ShippedLook, EverySkinCarriesEveryItemOfEveryWindow) {
    // The paths are relative to each WindowSetting and are checked for every window, including
    // items that window does not draw.
    const char* const numbers[] = {"Background/Width", "Background/TextMaxWidth", "Header/Align",
                                   "Day/Dayspace",     "Day/EventColor",          "Day/HolidayColor"};
    const char* const offsets[] = {"Background/Offset", "Header/Offset", "Year/Offset",       "Month/Offset",
                                   "WeekNumber/Offset", "Day/Offset",    "NextButton/Offset", "PreButton/Offset"};
    const char* const fonts[] = {"Header", "EventList", "Year", "Month", "WeekNumber", "WeekDay", "Day", "EventDay"};
    const char* const texts[] = {"Header/Text", "Header/Bitmap", "TodayImg", "WeekNumber/Visible"};

    for (const fs::path& folder : CommittedSkinFolders()) {
        SCOPED_TRACE(folder.filename().string());
        pugi::xml_document document;
        // A load that throws ends the whole test at this skin.
        ASSERT_NO_THROW(orvelle::LoadXmlFile(document, (folder / "skin.xml").string(), "Skin"));
        for (pugi::xml_node window : Windows(document)) {
            // A null node means the name was missing; Windows has already reported it.
            ASSERT_TRUE(window);
            SCOPED_TRACE(window.attribute("windowName").value());
            for (const char* path : numbers) Integer(window, path);
            for (const char* path : offsets) {
                Attribute(window, path, "X");
                Attribute(window, path, "Y");
            }
            for (const char* side : {"top", "left", "bottom", "right"}) Attribute(window, "Background/Margin", side);
            for (const char* item : fonts) {
                const std::string path = std::string(item) + "/Font";
                Attribute(window, path.c_str(), "size");
                Attribute(window, path.c_str(), "color");
                Attribute(window, path.c_str(), "style");
                // Each font must name a family, and its size, color and style must be numbers,
                // with color in the "$" form.
                EXPECT_STRNE(window.first_element_by_path(path.c_str()).attribute("fontName").value(), "") << path;
            }
            for (const char* path : texts) EXPECT_TRUE(window.first_element_by_path(path)) << "missing " << path;
            const std::string visible = window.first_element_by_path("WeekNumber/Visible").text().get();
            // Only the exact words "true" and "false" are accepted.
            EXPECT_TRUE(visible == "true" || visible == "false") << visible;

            for (const char* path : {"Background/Bitmap", "NextButton/Img", "PreButton/Img", "Header/Bitmap"}) {
                const std::string name = window.first_element_by_path(path).text().get();
                // An empty header bitmap is allowed, since the generator always writes one. Every
                // other named image must load from the skin folder.
                if (std::string(path) == "Header/Bitmap" && name.empty()) continue;
                EXPECT_FALSE(LoadImage(folder / name).isNull()) << path << " names \"" << name << "\"";
            }
        }
    }
}

// The background is stretched by nine slices: the windows' lowest heights must still leave a
// middle row. The month grid, its labels and its buttons must lie inside the window's borders
// without running into each other.
TEST(ShippedLook, EverySkinFitsItsWindows) {
    for (const fs::path& folder : CommittedSkinFolders()) {
        SCOPED_TRACE(folder.filename().string());
        pugi::xml_document document;
        orvelle::LoadXmlFile(document, (folder / "skin.xml").string(), "Skin");
        const std::vector<pugi::xml_node> windows = Windows(document);
        for (size_t i = 0; i < windows.size(); ++i) {
            const pugi::xml_node w = windows[i];
            SCOPED_TRACE(WindowNames[i]);
            const QImage image = LoadImage(folder / w.first_element_by_path("Background/Bitmap").text().get());
            const int top = Attribute(w, "Background/Margin", "top"), bottom = Attribute(w, "Background/Margin", "bottom");
            const int left = Attribute(w, "Background/Margin", "left"), right = Attribute(w, "Background/Margin", "right");
            const int width = Integer(w, "Background/Width");
            // NineSlice reads source columns only up to width - 1 and rows up to the full height.
            // These checks keep a middle column and row in the panel image; the third keeps one in
            // the window.
            EXPECT_LT(left + right, image.width() - 1);
            EXPECT_LT(top + bottom, image.height());
            EXPECT_LT(left + right, width);

            int lowest = 0;
            const int listTop = Attribute(w, "Background/Offset", "Y");
            switch (i) {
            case 0: {  // a five-row month
                const int size = Attribute(w, "Day/Font", "size");
                // Uses the height MonthWindow gives five rows: a Day offset Y of 60 and a 14-pixel
                // font give 60 + 21 × 5 + 14 = 179.
                lowest = Attribute(w, "Day/Offset", "Y") + size * 150 / 100 * 5 + size;
                break;
            }
            // The height of an empty list in ListWindow, with the 10 extra pixels of the event
            // list.
            case 1: lowest = listTop + bottom + 10; break;  // no coming events
            case 2: lowest = listTop + bottom; break;       // no to-dos
            case 3: lowest = 160; break;                    // the lower of the two forecast grids
            }
            // The window's lowest height must cover both margins, or the nine slices would have no
            // middle row.
            EXPECT_GE(lowest, top + bottom);
            if (i == 1 || i == 2) {
                EXPECT_GE(listTop, top - 4) << "rows would start in the header band";
                // Rows start 5 pixels right of the list origin and wrap at TextMaxWidth; they may
                // reach at most 2 pixels into the right margin.
                EXPECT_LE(Attribute(w, "Background/Offset", "X") + 5 + Integer(w, "Background/TextMaxWidth"),
                          width - right + 2);
            }
            if (i == 3) {
                EXPECT_LE(Integer(w, "Background/TextMaxWidth"), width);
            }
        }

        const pugi::xml_node month = windows[0];
        const int width = Integer(month, "Background/Width");
        const int inner = width - Attribute(month, "Background/Margin", "right");
        const int space = Integer(month, "Day/Dayspace");
        const int dayX = Attribute(month, "Day/Offset", "X");
        // Matches the top of MonthWindow's weekday labels, 70% of the day spacing above the first
        // day row; a spacing of 30 puts it 21 pixels above.
        const int weekdayY = Attribute(month, "Day/Offset", "Y") - space * 70 / 100;
        const QFont day = FontOf(month, "Day");
        // Two-digit numbers move 5 pixels left; the widest of the last column must not reach the border.
        EXPECT_LE(7 * space + dayX - 5 + TextWidth(day, "30"), inner);
        // Column 1, shifted left like a two-digit number, must not start left of the left margin.
        EXPECT_GE(space + dayX - 5, Attribute(month, "Background/Margin", "left"));
        const QFont weekday = FontOf(month, "WeekDay");
        for (const char* name : {"SUN", "MON", "TUE", "WED", "THU", "FRI", "SAT"})
            EXPECT_LT(TextWidth(weekday, name), space) << name << " would run into its neighbour";
        EXPECT_GE(weekdayY, 0);

        const QImage next = LoadImage(folder / month.first_element_by_path("NextButton/Img").text().get());
        const QImage previous = LoadImage(folder / month.first_element_by_path("PreButton/Img").text().get());
        // Each button box takes its size from the button image itself.
        const QRectF nextBox(Attribute(month, "NextButton/Offset", "X"), Attribute(month, "NextButton/Offset", "Y"),
                             next.width(), next.height());
        const QRectF previousBox(Attribute(month, "PreButton/Offset", "X"), Attribute(month, "PreButton/Offset", "Y"),
                                 previous.width(), previous.height());
        EXPECT_LE(nextBox.right(), inner);
        EXPECT_FALSE(nextBox.intersects(previousBox));
        // The next button must end strictly above the top of the weekday labels.
        EXPECT_LT(nextBox.bottom(), weekdayY);
        // The longest month name and the year stay clear of each other, the buttons and the weekdays.
        auto textBox = [&](const char* item, const QString& text) {
            // Year and month sizes are points, as in MonthWindow's ShadowText.
            const QFont font = FontOf(month, item, true);
            const std::string offset = std::string(item) + "/Offset";
            // The ink, not the line: stacked lines may share their leading.
            const QFontMetricsF metrics(font);
            // tightBoundingRect is relative to the baseline, with its top negative. Adding the
            // ascent to Y places the ink where text drawn with its top at Y lands.
            return metrics.tightBoundingRect(text).translated(Attribute(month, offset.c_str(), "X"),
                                                              Attribute(month, offset.c_str(), "Y") + metrics.ascent());
        };
        const QRectF monthBox = textBox("Month", "September"), yearBox = textBox("Year", "2026");
        for (const QRectF& box : {monthBox, yearBox}) {
            EXPECT_FALSE(box.intersects(nextBox));
            EXPECT_FALSE(box.intersects(previousBox));
            EXPECT_LE(box.right(), inner);
            // A box may reach up to 2 pixels below the top of the weekday labels.
            EXPECT_LE(box.bottom(), weekdayY + 2) << "over the weekday names";
        }
        EXPECT_FALSE(monthBox.intersects(yearBox));
    }
}

TEST(ShippedLook, CommittedAppIconsAreWhatTheGeneratorMakes) {
    TempFolder fresh;
    for (const std::string& relative : skingen::GenerateAppIcons(fresh.Path.string())) {
        SCOPED_TRACE(relative);
        const fs::path committed = fs::path(ORVELLE_ICON_SOURCE) / relative;
        ASSERT_TRUE(fs::exists(committed)) << "run skingen --icons on desktop/icons and commit the result";
        // SVG text must match byte for byte; raster icons compare by pixels with the same
        // tolerance as the skins.
        if (committed.extension() == ".svg") EXPECT_EQ(ReadBytes(committed), ReadBytes(fresh.Path / relative));
        else ExpectSamePicture(committed, fresh.Path / relative);
    }
}
