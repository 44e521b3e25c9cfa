#include "orvelle/weather/HtmlWeather.h"

#include "util/Text.h"

#include "orvelle/core/XmlNode.h"
#include "orvelle/weather/HtmlTokenizer.h"

#include <QDate>
#include <QString>

#include <cctype>
#include <regex>

namespace orvelle {

namespace {

// 1 (Monday) to 7, or 0 when the text is no weekday name ("Mon", "MONDAY", "Today" is 0).
int WeekdayOf(const std::string& text) {
    static const char* const names[] = {"MON", "TUE", "WED", "THU", "FRI", "SAT", "SUN"};
    static const std::regex word(R"(\s*([A-Za-z]{3})[A-Za-z]*\.?\s*)");
    std::smatch m;
    if (!std::regex_match(text, m, word)) return 0;
    const std::string three = util::ToUpper(m[1].str());
    const std::string whole = util::ToUpper(TrimText(text));
    for (int i = 0; i < 7; ++i)
        if (three == names[i]) {
            // "Monday", "Mon", "Mon." — not a word that merely starts like one ("Sunny").
            static const char* const full[] = {"MONDAY", "TUESDAY", "WEDNESDAY", "THURSDAY", "FRIDAY", "SATURDAY", "SUNDAY"};
            std::string w = whole;
            if (!w.empty() && w.back() == '.') w.pop_back();
            if (w == three || w == full[i] || (three == "TUE" && w == "TUES") || (three == "THU" && w == "THUR") ||
                (three == "THU" && w == "THURS"))
                return i + 1;
        }
    return 0;
}

}  // namespace

void THtmlWeather::Parse() {
    Days.Clear();
    FForecastSeen = FInTable = false;
    FTempsOfLastDay = 0;
    FWeekdays.clear();
    FLastDate.clear();
    LoadConfig();
    THtmlTokenizer tokenizer;
    tokenizer.OnText = [this](const std::string& t) { OnText(t); };
    tokenizer.OnTag = [this](const std::string& t) { OnTag(t); };
    tokenizer.Run(Text());
}

void THtmlWeather::OnText(const std::string& text) {
    const std::string upper = util::ToUpper(text);
    if (upper.find("DAY FORECAST") != std::string::npos) FForecastSeen = true;
    if (!FInTable) return;
    if (WeekdayOf(text)) {
        // A row of day names may stand above the row of icons: each icon takes the oldest.
        FWeekdays.push_back(TrimText(text));
        return;
    }
    static const std::regex temperature(R"(([-+]?\d+)\s*(?:&DEG;|&#176;|\xC2\xB0)\s*([FC])\b)");
    TWeatherContent* day = Days.Last();
    if (!day) return;  // a temperature before the first day belongs to none
    for (auto it = std::sregex_iterator(upper.begin(), upper.end(), temperature); it != std::sregex_iterator(); ++it) {
        const bool celsius = (*it)[2].str() == "C";
        if (FTempsOfLastDay == 0) {
            day->HighTemp = (*it)[1].str();
            day->Celsius = celsius;
        } else if (celsius == day->Celsius) {
            day->LowTemp = (*it)[1].str();
        }
        ++FTempsOfLastDay;
    }
}

void THtmlWeather::OnTag(const std::string& tag) {
    const std::string name = TagName(tag);
    if (name == "TABLE" && FForecastSeen) FInTable = true;
    if (name == "/TABLE") FForecastSeen = FInTable = false;
    if (!FInTable || name != "IMG" || Days.Full()) return;
    std::string file = TagAttribute(tag, "src");
    file = file.substr(file.rfind('/') + 1);
    for (std::size_t at; (at = util::ToUpper(file).find(".GIF")) != std::string::npos;) file.erase(at, 4);
    std::string weekday;
    if (!FWeekdays.empty()) {
        weekday = FWeekdays.front();
        FWeekdays.pop_front();
    }
    const std::string date = NextDate(weekday);
    Days.Add("?", "?", IconName(file), DecodeEntities(TagAttribute(tag, "alt")), date);
    FTempsOfLastDay = 0;
}

// The day the next icon stands for: the first day from the last one (the day of the download for
// the first) on that has the named weekday, else the day after the last one.
std::string THtmlWeather::NextDate(const std::string& weekday) {
    const QDate fetched = QDate::fromString(QString::fromStdString(FetchDate()), QStringLiteral("yyyy-MM-dd"));
    if (!fetched.isValid()) return {};
    QDate next = FLastDate.empty() ? fetched
                                   : QDate::fromString(QString::fromStdString(FLastDate), QStringLiteral("yyyy-MM-dd")).addDays(1);
    if (const int wd = WeekdayOf(weekday)) {
        const QDate from = FLastDate.empty() ? fetched : next;
        next = from.addDays((wd - from.dayOfWeek() + 7) % 7);
    }
    FLastDate = next.toString(QStringLiteral("yyyy-MM-dd")).toStdString();
    return FLastDate;
}

}  // namespace orvelle
