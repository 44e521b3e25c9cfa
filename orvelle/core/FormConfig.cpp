/*
 * Reads the form file into a list of control and element pairs and answers lookups by control
 * name. Loading builds the list aside and replaces FComponents only at the end, so a throwing
 * LoadXmlFile leaves the old list in place.
 */
#include "orvelle/core/FormConfig.h"

#include "orvelle/core/XmlNode.h"

namespace orvelle {

void TFormConfig::LoadFromFile(const std::string& path) {
    pugi::xml_document document;
    LoadXmlFile(document, path, "form");
    std::vector<TComponent> components;
    // Missing nodes along this path yield an empty node, so the loop adds nothing and the list
    // becomes empty.
    pugi::xml_node value = document.document_element().child("weatherform").child("value");
    for (pugi::xml_node c : value.children("component")) {
        // Entries whose text is empty after trimming are dropped; a missing componentName
        // attribute gives an empty name.
        const std::string element = TrimText(c.text().get());
        if (!element.empty()) components.push_back({c.attribute("componentName").value(), element});
    }
    FComponents = std::move(components);
}

std::string TFormConfig::ElementOf(const std::string& componentName) const {
    // Linear search in file order; when a control is listed twice, the first entry wins.
    for (const TComponent& c : FComponents)
        if (c.ComponentName == componentName) return c.Element;
    return {};
}

std::vector<std::string> TFormConfig::ElementsOf(const std::string& componentName) const {
    std::vector<std::string> elements;
    for (const TComponent& c : FComponents)
        if (c.ComponentName == componentName) elements.push_back(c.Element);
    return elements;
}

}  // namespace orvelle
