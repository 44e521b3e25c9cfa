#pragma once
// Moves values between an XML document on disk and the controls of a dialog: the settings file for
// the preferences dialog, a skin's skin.xml for the skin editor. The document side only; the Qt
// layer binds it to controls.
#include "orvelle/core/orvelle_core_export.h"

#include <optional>
#include <pugixml.hpp>
#include <string>
#include <vector>

namespace orvelle {

class ORVELLE_CORE_EXPORT TGetSetting {
public:
    // Opens the file as a skin document (document element "Skin") or as a settings document
    // ("setting") and remembers the path; throws EXmlFileError and keeps nothing on failure.
    void OpenDocument(const std::string& path, bool skin);
    bool Active() const { return static_cast<bool>(FDocument.document_element()); }
    const std::string& Path() const { return FPath; }

    // The text of root/section/key; `whenMissing` when the section name is empty or the element
    // does not exist.
    std::string GetValue(const std::string& section, const std::string& key, const std::string& whenMissing = {}) const;
    // The text, or nothing when the element does not exist (an empty element gives "").
    std::optional<std::string> FindValue(const std::string& section, const std::string& key) const;
    // Sets the text of root/section/key, creating the section and the element when missing.
    void SetValue(const std::string& section, const std::string& key, const std::string& value);

    // A value anywhere below the root: the element reached through `path` (child names in turn), then
    // its attribute, or its own text when `attribute` is empty. Nothing when a step is missing. A
    // step "name[attribute=value]" takes the first child of that name whose attribute has the value
    // (a skin's WindowSetting by its windowName).
    std::optional<std::string> ReadAt(const std::vector<std::string>& path, const std::string& attribute) const;
    // Writes such a value; false (and nothing changed) when an element of the path is missing, as a
    // skin's shape is not ours to invent.
    bool WriteAt(const std::vector<std::string>& path, const std::string& attribute, const std::string& value);

    // Writes the document back to its path as one atomic replacement. A settings document may hold
    // the proxy password, so it is readable by its owner only. Throws platform::FileError.
    void SaveDocument() const;

    pugi::xml_document& Document() { return FDocument; }

private:
    pugi::xml_node Find(const std::vector<std::string>& path) const;

    pugi::xml_document FDocument;
    std::string FPath;
    bool FSkin = false;
};

}  // namespace orvelle
