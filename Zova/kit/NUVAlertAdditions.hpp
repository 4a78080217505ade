#pragma once
// Standard one-button alerts and the warning before a large download over the cellular network,
// presented animated over the top-most visible controller (NUVCommonAlerts' hook, else the key
// window's root and what it presents, to the top). Main thread only.

#include <memory>
#include <string>

#include "Platform/ui/presentations/AlertDialogAction.hpp"

namespace platform {
class AlertDialog;
}

namespace zova {

class NUVLearnAssetUserData;

struct NUVAlertAdditions {
    using Handler = platform::AlertDialogAction::Handler;
    static constexpr const char* OKTitleKey = "NUV.ALERT.OK.TITLE";
    static constexpr const char* CancelTitleKey = "NUV.ALERT.CANCEL.TITLE";
    static constexpr const char* ShippedOKTitleKey = "NUV.SIGNIN.ERROR.ALERT.OK.BUTTON.TITLE";
    static constexpr const char* CellularTitleKey = "NUV.LEARN.ASSET.DOWNLOAD.ON.CELLULAR.ALERT.TITLE";
    static constexpr const char* CellularDescriptionKey = "NUV.LEARN.ASSET.DOWNLOAD.ON.CELLULAR.ALERT.DESCRIPTION";

    // One default-style button that calls the handler (which may be empty). Each answers the
    // alert it presented.
    static std::shared_ptr<platform::AlertDialog> showAlertWithButton(const std::string& title, const std::string& message,
                                                                      const std::string& buttonTitle, Handler handler);
    static std::shared_ptr<platform::AlertDialog> showAlert(const std::string& title, const std::string& message,
                                                            const std::string& buttonTitle);
    // The button reads the downloaded OK text; when that is empty, the app's shipped sign-in OK
    // text (the key itself when the app lacks it).
    static std::shared_ptr<platform::AlertDialog> showAlert(const std::string& title, const std::string& message);
    static std::shared_ptr<platform::AlertDialog> showAlertMessage(const std::string& message);
    static void show(const std::shared_ptr<platform::AlertDialog>& alert);

    // The asset's size (as unsigned 64 bits) above the server's cellular limit, or a hosted video
    // (a non-zero video ID); false without metadata.
    static bool shouldShowSizeWarningForAsset(const NUVLearnAssetUserData& asset);
    // The warning (OK first, then cancel, which calls nothing) when it is due; otherwise the OK
    // handler at once with the OK button, and no alert (none is answered).
    static std::shared_ptr<platform::AlertDialog> showSizeWarningAlertForAsset(const NUVLearnAssetUserData& asset,
                                                                               Handler okHandler);
};

}  // namespace zova
