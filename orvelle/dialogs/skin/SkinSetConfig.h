#pragma once
// skinconfig.xml: for each desktop window, the skin items the skin editor offers, the panel that
// edits each, and which control of that panel edits which value of skin.xml.
//   <SkinSetConfig><Item name="CalendarForm"><BasicItem name="Day" DispName="Day" Frame="FontSetFrame"
//     FrameName="CalDay"><component componentName="edtPosX" parent="Offset" datatype="int">X</component>
#include <string>
#include <vector>

namespace orvelle {

struct TXMLComponentType {
    std::string ComponentName;  // the control on the panel
    std::string Parent;         // the child element of the skin item that holds the value
    std::string Attribute;      // the attribute of Parent; empty: Parent's own text
};

struct TXMLBasicItemType {
    std::string Name;      // the skin item: a child element of WindowSetting
    std::string DispName;  // shown in the element list and in messages
    std::string Frame;     // the panel kind
    std::string FrameName; // the panel instance's name, unique in the file
    std::vector<TXMLComponentType> Components;
};

struct TXMLItemType {
    std::string Name;  // the windowName of the window's WindowSetting
    std::vector<TXMLBasicItemType> BasicItems;
};

class TXMLSkinSetConfigType {
public:
    // Throws EXmlFileError naming the file and the fault; the content is unchanged then.
    void LoadFromFile(const std::string& path);
    const std::vector<TXMLItemType>& Items() const { return FItems; }
    // The window and the item whose FrameName is that name (the first in file order); null when none.
    const TXMLBasicItemType* FindFrame(const std::string& frameName, const TXMLItemType** window = nullptr) const;

private:
    std::vector<TXMLItemType> FItems;
};

}  // namespace orvelle
