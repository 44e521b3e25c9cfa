#pragma once
#include "orvelle/core/XmlNode.h"
#include "orvelle/desk/GdiTool.h"

#include <array>
#include <memory>
#include <pugixml.hpp>
#include <string>

namespace orvelle {

// Base of the skin's typed nodes: a light handle on one element of a document owned by a
// TSkinDocument. Reading never throws and never creates anything: a missing element or attribute
// reads as empty text, 0 or false, an unreadable number as 0. Setters create what is missing, up
// to the nearest element that exists. Integers and colours are decimal or, after '$', hexadecimal.
class TXMLSkinNode : public TXMLNode {
public:
    TXMLSkinNode() = default;
    explicit TXMLSkinNode(pugi::xml_node node);

protected:
    // A handle on the child element of that name, which may not exist yet.
    TXMLSkinNode(const TXMLSkinNode& parent, const char* childName);
    template <class T> T Child(const char* name) const {
        T child;
        static_cast<TXMLSkinNode&>(child) = TXMLSkinNode(*this, name);
        return child;
    }

    std::string ReadText(const char* child) const;
    int ReadInteger(const char* child) const;
    TColor ReadColor(const char* child) const;
    bool ReadBoolean(const char* child) const;
    std::string ReadAttribute(const char* name) const;
    int ReadIntegerAttribute(const char* name) const;
    TColor ReadColorAttribute(const char* name) const;

    void WriteText(const char* child, const std::string& value);
    void WriteInteger(const char* child, int value);
    void WriteColor(const char* child, TColor value);
    void WriteBoolean(const char* child, bool value);
    void WriteAttribute(const char* name, const std::string& value);
    void WriteIntegerAttribute(const char* name, int value);
    void WriteColorAttribute(const char* name, TColor value);

    // The element itself, created (with any missing ancestors) when it does not exist yet.
    pugi::xml_node Materialise();

private:
    pugi::xml_node FAnchor;                 // the nearest existing ancestor while FNode is missing
    std::array<const char*, 4> FMissing{};  // names from FAnchor down to this element
    int FMissingCount = 0;
};

// Parsing of the skin's values, shared with the other readers of skin files.
int SkinTextToInteger(const std::string& text);    // 0 when not a number
TColor SkinTextToColor(const std::string& text);   // 0 when not a number
bool SkinTextToBoolean(const std::string& text);   // false when neither a Boolean nor a number
std::string SkinColorToText(TColor color);         // "$AARRGGBB"

class TXMLMarginType : public TXMLSkinNode {
public:
    using TXMLSkinNode::TXMLSkinNode;
    int Top() const { return ReadIntegerAttribute("top"); }
    int Left() const { return ReadIntegerAttribute("left"); }
    int Bottom() const { return ReadIntegerAttribute("bottom"); }
    int Right() const { return ReadIntegerAttribute("right"); }
    void SetTop(int v) { WriteIntegerAttribute("top", v); }
    void SetLeft(int v) { WriteIntegerAttribute("left", v); }
    void SetBottom(int v) { WriteIntegerAttribute("bottom", v); }
    void SetRight(int v) { WriteIntegerAttribute("right", v); }
};

class TXMLOffsetType : public TXMLSkinNode {
public:
    using TXMLSkinNode::TXMLSkinNode;
    int X() const { return ReadIntegerAttribute("X"); }
    int Y() const { return ReadIntegerAttribute("Y"); }
    void SetX(int v) { WriteIntegerAttribute("X", v); }
    void SetY(int v) { WriteIntegerAttribute("Y", v); }
};

class TXMLFontType : public TXMLSkinNode {
public:
    using TXMLSkinNode::TXMLSkinNode;
    int Size() const { return ReadIntegerAttribute("size"); }
    TColor Color() const { return ReadColorAttribute("color"); }
    std::string FontName() const { return ReadAttribute("fontName"); }
    int Style() const { return ReadIntegerAttribute("style"); }  // bits 1 bold, 2 italic, 4 underline, 8 strike-out
    std::string Shadow() const { return ReadAttribute("shadow"); }
    // The day numbers' shadow is off only for the exact text "false".
    bool ShadowOff() const { return Shadow() == "false"; }
    void SetSize(int v) { WriteIntegerAttribute("size", v); }
    void SetColor(TColor v) { WriteColorAttribute("color", v); }
    void SetFontName(const std::string& v) { WriteAttribute("fontName", v); }
    void SetStyle(int v) { WriteIntegerAttribute("style", v); }
    void SetShadow(const std::string& v) { WriteAttribute("shadow", v); }
};

class TXMLBackgroundType : public TXMLSkinNode {
public:
    using TXMLSkinNode::TXMLSkinNode;
    std::string Bitmap() const { return ReadText("Bitmap"); }
    int Width() const { return ReadInteger("Width"); }
    TXMLMarginType Margin() const { return Child<TXMLMarginType>("Margin"); }
    TXMLOffsetType Offset() const { return Child<TXMLOffsetType>("Offset"); }
    int TextMaxWidth() const { return ReadInteger("TextMaxWidth"); }
    void SetBitmap(const std::string& v) { WriteText("Bitmap", v); }
    void SetWidth(int v) { WriteInteger("Width", v); }
    void SetTextMaxWidth(int v) { WriteInteger("TextMaxWidth", v); }
};

class TXMLHeaderType : public TXMLSkinNode {
public:
    using TXMLSkinNode::TXMLSkinNode;
    int Align() const { return ReadInteger("Align"); }
    std::string Bitmap() const { return ReadText("Bitmap"); }
    TXMLFontType Font() const { return Child<TXMLFontType>("Font"); }
    TXMLOffsetType Offset() const { return Child<TXMLOffsetType>("Offset"); }
    std::string Text() const { return ReadText("Text"); }
    void SetAlign(int v) { WriteInteger("Align", v); }
    void SetBitmap(const std::string& v) { WriteText("Bitmap", v); }
    void SetText(const std::string& v) { WriteText("Text", v); }
};

// The items that carry only a font.
class TXMLFontItemType : public TXMLSkinNode {
public:
    using TXMLSkinNode::TXMLSkinNode;
    TXMLFontType Font() const { return Child<TXMLFontType>("Font"); }
};

class TXMLEventListType : public TXMLFontItemType { using TXMLFontItemType::TXMLFontItemType; };
class TXMLWeekDayType : public TXMLFontItemType { using TXMLFontItemType::TXMLFontItemType; };
class TXMLEventDayType : public TXMLFontItemType { using TXMLFontItemType::TXMLFontItemType; };

// The items that carry a font and an offset.
class TXMLPlacedTextType : public TXMLFontItemType {
public:
    using TXMLFontItemType::TXMLFontItemType;
    TXMLOffsetType Offset() const { return Child<TXMLOffsetType>("Offset"); }
};

class TXMLYearType : public TXMLPlacedTextType { using TXMLPlacedTextType::TXMLPlacedTextType; };
class TXMLMonthType : public TXMLPlacedTextType { using TXMLPlacedTextType::TXMLPlacedTextType; };

class TXMLWeekNumberType : public TXMLPlacedTextType {
public:
    using TXMLPlacedTextType::TXMLPlacedTextType;
    bool Visible() const { return ReadBoolean("Visible"); }
    void SetVisible(bool v) { WriteBoolean("Visible", v); }
};

class TXMLDayType : public TXMLPlacedTextType {
public:
    using TXMLPlacedTextType::TXMLPlacedTextType;
    int Dayspace() const { return ReadInteger("Dayspace"); }
    TColor EventColor() const { return ReadColor("EventColor"); }
    TColor HolidayColor() const { return ReadColor("HolidayColor"); }
    void SetDayspace(int v) { WriteInteger("Dayspace", v); }
    void SetEventColor(TColor v) { WriteColor("EventColor", v); }
    void SetHolidayColor(TColor v) { WriteColor("HolidayColor", v); }
};

class TXMLButtonType : public TXMLSkinNode {
public:
    using TXMLSkinNode::TXMLSkinNode;
    TXMLOffsetType Offset() const { return Child<TXMLOffsetType>("Offset"); }
    std::string Img() const { return ReadText("Img"); }
    void SetImg(const std::string& v) { WriteText("Img", v); }
};

class TXMLNextButtonType : public TXMLButtonType { using TXMLButtonType::TXMLButtonType; };
class TXMLPreButtonType : public TXMLButtonType { using TXMLButtonType::TXMLButtonType; };

class TXMLWindowSettingType : public TXMLSkinNode {
public:
    using TXMLSkinNode::TXMLSkinNode;
    std::string WindowName() const { return ReadAttribute("windowName"); }
    void SetWindowName(const std::string& v) { WriteAttribute("windowName", v); }
    TXMLBackgroundType Background() const { return Child<TXMLBackgroundType>("Background"); }
    TXMLHeaderType Header() const { return Child<TXMLHeaderType>("Header"); }
    TXMLEventListType EventList() const { return Child<TXMLEventListType>("EventList"); }
    TXMLYearType Year() const { return Child<TXMLYearType>("Year"); }
    TXMLMonthType Month() const { return Child<TXMLMonthType>("Month"); }
    TXMLWeekNumberType WeekNumber() const { return Child<TXMLWeekNumberType>("WeekNumber"); }
    TXMLWeekDayType WeekDay() const { return Child<TXMLWeekDayType>("WeekDay"); }
    TXMLDayType Day() const { return Child<TXMLDayType>("Day"); }
    TXMLEventDayType EventDay() const { return Child<TXMLEventDayType>("EventDay"); }
    std::string TodayImg() const { return ReadText("TodayImg"); }
    void SetTodayImg(const std::string& v) { WriteText("TodayImg", v); }
    TXMLNextButtonType NextButton() const { return Child<TXMLNextButtonType>("NextButton"); }
    TXMLPreButtonType PreButton() const { return Child<TXMLPreButtonType>("PreButton"); }
};

// The root: the list of window settings.
class TXMLSkinType : public TXMLSkinNode {
public:
    using TXMLSkinNode::TXMLSkinNode;
    int Count() const;
    TXMLWindowSettingType Item(int index) const;  // 0-based; unassigned outside 0..Count-1
    TXMLWindowSettingType Add();
    TXMLWindowSettingType Insert(int index);      // before Item(index); at the end past Count
};

// A loaded skin description, shared by the windows that use it.
class TSkinDocument {
public:
    // An empty description (a root element and nothing else).
    TSkinDocument();
    // Throws EXmlFileError naming the file and the fault when the file cannot be read, is not
    // well-formed or its root is not "Skin".
    static std::shared_ptr<TSkinDocument> LoadSkin(const std::string& path);
    // A copy of a description held elsewhere (the skin editor's, shown before it is saved).
    static std::shared_ptr<TSkinDocument> CopyOf(const pugi::xml_document& document, const std::string& path);

    TXMLSkinType Skin() const;
    // The whole description, written atomically with an XML declaration; throws
    // platform::FileError and leaves the old file whole on failure.
    void Save(const std::string& path) const;

    const std::shared_ptr<pugi::xml_document>& Document() const { return FDocument; }
    const std::string& FileName() const { return FFileName; }

private:
    std::shared_ptr<pugi::xml_document> FDocument;
    std::string FFileName;
};

// The first window setting whose windowName equals the name exactly; unassigned when none.
TXMLWindowSettingType FindWindowSetting(const TSkinDocument& document, const std::string& windowName);

}  // namespace orvelle
