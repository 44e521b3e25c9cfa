#pragma once
// The places the location dialog offers: US postal codes (zipcode.txt) and cities of the world
// (wmocode.txt) in the data folder, and the file-based single-place lookup FindCity.
#include <string>
#include <vector>

namespace orvelle {

struct TLocationRecord {
    std::string Code;
    std::string Latitude;
    std::string Longitude;
    std::string Name;
    std::string CountryCode;
    std::string Region;
    std::string PageName;  // a city page of the page source, when the record names one
    bool PostalCode = false;  // a line of zipcode.txt
    // "Name, Region" for US places, "Name, CC" otherwise.
    std::string DisplayName() const;
    // What the dialog's list shows: name, country code, and for US places the postal code.
    std::string ListText() const;
};

// zipcode.txt: "postal code,region,name,latitude,longitude".
bool ParseZipLine(const std::string& line, TLocationRecord& record);
// wmocode.txt: "code,country,name,latitude,longitude,region" (the coordinates and the region may
// be absent), or the fixed columns 1-5 station, 7-8 country, 10- name.
bool ParseWmoLine(const std::string& line, TLocationRecord& record);
// Every record of the two files of the folder, postal codes first, in file order.
std::vector<TLocationRecord> LoadLocations(const std::string& folder);

// The records whose name (or, for digits, postal code) starts with the typed text, compared
// without regard to letter case; at most `limit`.
std::vector<const TLocationRecord*> FilterLocations(const std::vector<TLocationRecord>& all, const std::string& typed,
                                                    int limit);

class TLocation {
public:
    // mode 1 searches zipcode.txt, 2 wmocode.txt, 3 canada.txt of the folder. True when the text
    // occurs in at least one line; the fields below are set for a single match.
    bool FindCity(const std::string& folder, const std::string& text, int mode);

    int MatchCount = 0;
    std::vector<std::string> Matches;
    std::string CityName;
    std::string Code;
    std::string PageName;
    std::string Latitude = "0";
    std::string Longitude = "0";
};

}  // namespace orvelle
