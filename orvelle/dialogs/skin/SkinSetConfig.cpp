/*
 * Reads skinconfig.xml with pugixml into windows, their basic items and each item's
 * control-to-value mappings, and finds an item by its panel instance name.
 */
#include "orvelle/dialogs/skin/SkinSetConfig.h"

#include "orvelle/core/XmlNode.h"

#include <pugixml.hpp>

namespace orvelle {

void TXMLSkinSetConfigType::LoadFromFile(const std::string& path) {
    pugi::xml_document document;
    LoadXmlFile(document, path, "SkinSetConfig");
    // The items are built in a local vector and moved into FItems last, so if loading throws, the
    // previous content stays.
    std::vector<TXMLItemType> items;
    for (pugi::xml_node i : document.document_element().children("Item")) {
        TXMLItemType item{i.attribute("name").value(), {}};
        for (pugi::xml_node b : i.children("BasicItem")) {
            TXMLBasicItemType basic{b.attribute("name").value(), b.attribute("DispName").value(),
                                    b.attribute("Frame").value(), b.attribute("FrameName").value(), {}};
            for (pugi::xml_node c : b.children("component"))
                basic.Components.push_back(
                    {c.attribute("componentName").value(), c.attribute("parent").value(), TrimText(c.text().get())});
            item.BasicItems.push_back(std::move(basic));
        }
        items.push_back(std::move(item));
    }
    FItems = std::move(items);
}

const TXMLBasicItemType* TXMLSkinSetConfigType::FindFrame(const std::string& frameName, const TXMLItemType** window) const {
    for (const TXMLItemType& item : FItems)
        for (const TXMLBasicItemType& basic : item.BasicItems)
            if (basic.FrameName == frameName) {
                // window is written only on a match; when the result is null, it is left as it
                // was.
                if (window) *window = &item;
                return &basic;
            }
    return nullptr;
}

}  // namespace orvelle
