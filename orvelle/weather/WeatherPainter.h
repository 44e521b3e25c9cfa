#pragma once
// Draws the forecast (or the error picture) from plain data onto the weather window's canvas.
#include "orvelle/desk/GdiTool.h"
#include "orvelle/desk/Skin.h"
#include "orvelle/weather/WeatherLayout.h"

#include <QPoint>
#include <string>
#include <vector>

namespace orvelle {

struct TShownDay {
    std::string High = "?";   // as displayed, in the chosen unit
    std::string Low = "?";
    std::string IconPath;     // an image file
    std::string Label;        // "MON"
    std::string Conditions;
};

struct TForecastPicture {
    std::vector<TShownDay> Days;  // as many as the layout shows
    std::string CityName;
    std::string Unit;             // "C" or "F"
};

// The message of the error picture.
extern const char* const kWeatherErrorText;

class TWeatherPainter {
public:
    static void Paint(TGdiTool& tool, const TXMLWindowSettingType& skin, const TWeatherLayout& layout,
                      const TForecastPicture& picture);
    // The picture at its own size with its top left at origin, the text wrapped to its width less 30
    // from 30, 20 into it.
    static void PaintError(TGdiTool& tool, const std::string& picturePath, const std::string& text, QPoint origin);
};

}  // namespace orvelle
