#pragma once
// config.xml: which settings element each control of the preferences dialog edits.
//   <form><weatherform><value><component componentName="chkTask">DisplayTask</component>...
#include "orvelle/core/orvelle_core_export.h"

#include <string>
#include <vector>

namespace orvelle {

class ORVELLE_CORE_EXPORT TFormConfig {
public:
    struct TComponent {
        std::string ComponentName;
        std::string Element;
    };

    // Throws EXmlFileError naming the file and the fault; the content is unchanged then.
    void LoadFromFile(const std::string& path);
    const std::vector<TComponent>& Components() const { return FComponents; }
    // The element of the control's first entry; empty when it has none.
    std::string ElementOf(const std::string& componentName) const;
    // The elements of every entry of the control, in file order.
    std::vector<std::string> ElementsOf(const std::string& componentName) const;

private:
    std::vector<TComponent> FComponents;
};

}  // namespace orvelle
