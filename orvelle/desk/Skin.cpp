/*
 * Converts skin text to integers, colours and Booleans and back, and provides typed handles onto a
 * pugixml skin tree. A handle on an element that does not exist records its nearest existing
 * ancestor and the missing names below it. Reads on such a handle return defaults, and the first
 * write calls Materialise to create the path. TSkinDocument owns the tree, whose root holds the
 * WindowSetting elements that TXMLSkinType counts, indexes and inserts.
 */
#include "orvelle/desk/Skin.h"

#include "orvelle/core/GUITool.h"
#include "orvelle/core/XmlNode.h"
#include "util/Text.h"

#include <cstdio>
#include <cstdlib>

namespace orvelle {

namespace {

// Decimal or "$"/"0x" hexadecimal within 32 bits; the grammar is the one the rest of the program
// accepts (TGUITools::IsInteger).
bool ParseSkinNumber(const std::string& text, long long& out) {
    std::string t = TrimText(text);
    // IsInteger is checked first, so ReadIntegerText only receives text the shared grammar
    // accepts.
    if (!TGUITools::IsInteger(t)) return false;
    out = util::ReadIntegerText(t)->Value();
    return true;
}

}  // namespace

int SkinTextToInteger(const std::string& text) {
    long long v;
    if (!ParseSkinNumber(text, v)) return 0;
    // "$FFFFFFFF" is -1, as 32-bit hexadecimal has always read.
    return static_cast<int>(static_cast<std::uint32_t>(v));
}

TColor SkinTextToColor(const std::string& text) {
    // Decimal colours use all 32 bits (opaque ones are past the signed range).
    try {
        // TextToCardinal is tried first; only text it rejects goes through the skin grammar, whose
        // value keeps its low 32 bits.
        return TextToCardinal(text);
    } catch (const EConvertError&) {
    }
    long long v;
    if (!ParseSkinNumber(text, v)) return 0;
    return static_cast<TColor>(v);
}

bool SkinTextToBoolean(const std::string& text) {
    try {
        // Text that is not a Boolean is read as a number, true when non-zero; anything else is
        // false.
        return TextToBoolean(text);
    } catch (const EConvertError&) {
        long long v;
        return ParseSkinNumber(text, v) && v != 0;
    }
}

std::string SkinColorToText(TColor color) {
    // A '$', eight hex digits and the terminator fit, so 0xFF336699 becomes "$FF336699".
    char buffer[12];
    std::snprintf(buffer, sizeof buffer, "$%08X", static_cast<unsigned>(color));
    return buffer;
}

TXMLSkinNode::TXMLSkinNode(pugi::xml_node node) : TXMLNode(node) {}

// Example: asking a Background that lacks Margin gives FAnchor = Background and FMissing =
// {"Margin"}; asking that Margin handle for Offset extends the path to {"Margin", "Offset"}. The
// names are stored as pointers, so they must outlive the handle.
TXMLSkinNode::TXMLSkinNode(const TXMLSkinNode& parent, const char* childName) {
    if (parent.FNode) {
        FNode = parent.FNode.child(childName);
        if (FNode) return;
        FAnchor = parent.FNode;
    } else {
        FAnchor = parent.FAnchor;
        FMissing = parent.FMissing;
        FMissingCount = parent.FMissingCount;
        // Deeper than any skin item: such a handle only reads.
        if (FMissingCount >= static_cast<int>(FMissing.size()) || !FAnchor) {
            // Materialise then returns null, so WriteText and WriteAttribute drop the value.
            FAnchor = {};
            FMissingCount = 0;
            return;
        }
    }
    FMissing[FMissingCount++] = childName;
}

pugi::xml_node TXMLSkinNode::Materialise() {
    if (FNode || !FAnchor) return FNode;
    pugi::xml_node n = FAnchor;
    // Children are looked up before appending, so elements another handle has created since are
    // reused rather than duplicated.
    for (int i = 0; i < FMissingCount; ++i) {
        pugi::xml_node c = n.child(FMissing[i]);
        n = c ? c : n.append_child(FMissing[i]);
    }
    FNode = n;
    // Cleared so the handle now behaves like one built on an existing element.
    FAnchor = {};
    FMissingCount = 0;
    return FNode;
}

std::string TXMLSkinNode::ReadText(const char* child) const { return FNode.child(child).text().get(); }
int TXMLSkinNode::ReadInteger(const char* child) const { return SkinTextToInteger(ReadText(child)); }
TColor TXMLSkinNode::ReadColor(const char* child) const { return SkinTextToColor(ReadText(child)); }
bool TXMLSkinNode::ReadBoolean(const char* child) const { return SkinTextToBoolean(ReadText(child)); }
std::string TXMLSkinNode::ReadAttribute(const char* name) const { return FNode.attribute(name).value(); }
int TXMLSkinNode::ReadIntegerAttribute(const char* name) const { return SkinTextToInteger(ReadAttribute(name)); }
TColor TXMLSkinNode::ReadColorAttribute(const char* name) const { return SkinTextToColor(ReadAttribute(name)); }

void TXMLSkinNode::WriteText(const char* child, const std::string& value) {
    if (!Materialise()) return;
    SetChildText(child, value);
}

void TXMLSkinNode::WriteInteger(const char* child, int value) { WriteText(child, std::to_string(value)); }
void TXMLSkinNode::WriteColor(const char* child, TColor value) { WriteText(child, SkinColorToText(value)); }
void TXMLSkinNode::WriteBoolean(const char* child, bool value) { WriteText(child, value ? "true" : "false"); }

void TXMLSkinNode::WriteAttribute(const char* name, const std::string& value) {
    if (!Materialise()) return;
    SetAttributeText(name, value);
}

void TXMLSkinNode::WriteIntegerAttribute(const char* name, int value) { WriteAttribute(name, std::to_string(value)); }
void TXMLSkinNode::WriteColorAttribute(const char* name, TColor value) { WriteAttribute(name, SkinColorToText(value)); }

namespace {
constexpr const char* kWindowSetting = "WindowSetting";
}

int TXMLSkinType::Count() const {
    int n = 0;
    // Only WindowSetting children count; Count, Item and Insert all skip other elements under the
    // root.
    for (pugi::xml_node c = FNode.child(kWindowSetting); c; c = c.next_sibling(kWindowSetting)) ++n;
    return n;
}

TXMLWindowSettingType TXMLSkinType::Item(int index) const {
    if (index < 0) return {};
    pugi::xml_node c = FNode.child(kWindowSetting);
    // Past the last setting, c becomes null, which gives an unassigned handle.
    for (; c && index > 0; --index) c = c.next_sibling(kWindowSetting);
    return TXMLWindowSettingType(c);
}

TXMLWindowSettingType TXMLSkinType::Add() { return TXMLWindowSettingType(FNode.append_child(kWindowSetting)); }

TXMLWindowSettingType TXMLSkinType::Insert(int index) {
    TXMLWindowSettingType before = Item(index);
    // Any index that Item rejects, negative ones included, appends at the end.
    if (!before.Assigned()) return Add();
    return TXMLWindowSettingType(FNode.insert_child_before(kWindowSetting, before.Node()));
}

TSkinDocument::TSkinDocument() : FDocument(std::make_shared<pugi::xml_document>()) {
    FDocument->append_child("Skin");
}

std::shared_ptr<TSkinDocument> TSkinDocument::LoadSkin(const std::string& path) {
    auto skin = std::make_shared<TSkinDocument>();
    auto document = std::make_shared<pugi::xml_document>();
    // LoadXmlFile throws on failure, so a skin is only returned with its document loaded.
    LoadXmlFile(*document, path, "Skin");
    skin->FDocument = std::move(document);
    skin->FFileName = path;
    return skin;
}

std::shared_ptr<TSkinDocument> TSkinDocument::CopyOf(const pugi::xml_document& document, const std::string& path) {
    auto skin = std::make_shared<TSkinDocument>();
    // reset copies the whole tree, so later edits to the source document do not reach this copy.
    skin->FDocument->reset(document);
    skin->FFileName = path;
    return skin;
}

TXMLSkinType TSkinDocument::Skin() const { return TXMLSkinType(FDocument->document_element()); }

void TSkinDocument::Save(const std::string& path) const { SaveXmlFile(FDocument->document_element(), path); }

TXMLWindowSettingType FindWindowSetting(const TSkinDocument& document, const std::string& windowName) {
    pugi::xml_node root = document.Document()->document_element();
    // The match is exact and case-sensitive; a setting without the attribute reads as empty, so an
    // empty windowName finds it.
    for (pugi::xml_node c = root.child(kWindowSetting); c; c = c.next_sibling(kWindowSetting))
        if (windowName == c.attribute("windowName").value()) return TXMLWindowSettingType(c);
    return {};
}

}  // namespace orvelle
