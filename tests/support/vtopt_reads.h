// GetVTOptSetting's registry calls on a registry without the record and without the rotation
// key, as the call recorder prints them with no key open before: each field read in the
// record's order, the Phone key closed, the rotation key looked for, the vendor key closed.
#pragma once

#include <string>
#include <vector>

namespace testing_support {

inline std::vector<std::string> EmptyVTOptReads() {
    return {R"(RegCreateKeyExW(HKLM, "Software\QEX") = k1)",
            R"(RegCreateKeyExW(k1, "Phone") = k2)",
            R"(RegQueryValueExW(k2, "bShowCallTime", 4) = 2)",
            R"(RegQueryValueExW(k2, "bShowPhoneNum_Name", 4) = 2)",
            R"(RegQueryValueExW(k2, "bMirrorCamera", 4) = 2)",
            R"(RegQueryValueExW(k2, "bAcceptVideoCallMuteVideo", 4) = 2)",
            R"(RegQueryValueExW(k2, "bMakeVideoCallMuteVideo", 4) = 2)",
            R"(RegQueryValueExW(k2, "MuteVideo", 4) = 2)",
            R"(RegQueryValueExW(k2, "ViewMode", 4) = 2)",
            R"(RegQueryValueExW(k2, "PicFileName", 259) = 2)",
            R"(RegCloseKey(k2))",
            R"(RegOpenKeyExW(HKLM, "System\GDI\Rotation") = 2)",
            R"(RegCloseKey(k1))"};
}

} // namespace testing_support
