#pragma once
// Moves values between a skin document (TGetSetting) and a skin editor panel, by the control map
// of skinconfig.xml. Loading enables and fills each mapped control; storing writes back only what
// the user changed, so a value the controls cannot show exactly (a colour's alpha, a size outside
// the list, style bits without a button) stays in the file as it was written.
#include "orvelle/core/GetSetting.h"
#include "orvelle/dialogs/skin/SkinSetConfig.h"

#include <functional>
#include <string>

namespace orvelle {

class TSkinEditFrame;

class TSkinFrameBinding {
public:
    TSkinFrameBinding(TGetSetting& document, const TXMLSkinSetConfigType& config,
                      std::function<void(const std::string&)> log);

    // Fills the panel named by its objectName (a FrameName of the configuration).
    void LoadFrame(TSkinEditFrame& frame);
    // Writes the panel's changed controls into the document; true when a value there changed.
    bool StoreFrame(TSkinEditFrame& frame);

private:
    // The path of a value: the window's WindowSetting, the skin item, the component's parent.
    static std::vector<std::string> PathOf(const std::string& window, const std::string& item, const std::string& parent);
    void Log(const std::string& line) const;

    TGetSetting& FDocument;
    const TXMLSkinSetConfigType& FConfig;
    std::function<void(const std::string&)> FLog;
};

}  // namespace orvelle
