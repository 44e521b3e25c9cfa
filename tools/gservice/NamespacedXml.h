#pragma once
#include <pugixml.hpp>
#include <string>
#include <vector>

// The service's XML vocabulary and a namespace-aware reading of documents on top of pugixml,
// which itself matches names as written. Documents are read by namespace URI and local name, as
// the real service reads them, so a prefix that nothing declares makes a request invalid.
namespace gservice {

inline const std::string kAtomNs = "http://www.w3.org/2005/Atom";
inline const std::string kGdNs = "http://schemas.google.com/g/2005";
inline const std::string kCalNs = "http://schemas.google.com/gCal/2005";
inline const std::string kBatchNs = "http://schemas.google.com/gdata/batch";

// Declares the service's prefixes on an element: Atom as the default, gd, Vantrel (calendar)
// and batch.
void DeclareNamespaces(pugi::xml_node element);

// Every element and prefixed attribute below and including `root` uses declared prefixes; else
// false with a message naming the first offender.
bool CheckNamespaces(pugi::xml_node root, std::string& error);

// The namespace URI of an element (after CheckNamespaces succeeded), and its local name.
std::string NamespaceOf(pugi::xml_node element);
std::string LocalName(pugi::xml_node element);

bool Is(pugi::xml_node element, const std::string& ns, const char* local);
pugi::xml_node Child(pugi::xml_node parent, const std::string& ns, const char* local);
std::vector<pugi::xml_node> Children(pugi::xml_node parent, const std::string& ns, const char* local);

// The whole document (or one element) as text, with the XML declaration for documents.
std::string ToXml(const pugi::xml_document& doc);
std::string ElementXml(pugi::xml_node element);

}  // namespace gservice
