// The phone application's side of ringmos.dll: the exports are linked by name through the
// import library, as the handset's phone application links them.
//   phone_app           prints what the call screen starts from
//   phone_app options   opens the video-call options sheet
#include <ringmos.h>

#include <cstdio>
#include <cstring>

int main(int argc, char** argv) {
    if (argc == 2 && std::strcmp(argv[1], "options") == 0)
        return CreateVTOpt(nullptr) == 1 ? 0 : 1;
    if (argc != 1) {
        std::fputs("usage: phone_app [options]\n", stderr);
        return 2;
    }

    VTOptSetting video = {};
    GetVTOptSetting(&video);
    DWORD percent = 0, flags = 0;
    GetBattery(&percent, &flags);
    BOOL simReady = FALSE;
    const BOOL forwarding = GetVideoCallForwardingStatus(&simReady);

    std::printf("brightness %lu\n", fnGetBrightnessPos());
    std::printf("battery %lu%%%s\n", percent, IsPowerLow() ? " (low)" : "");
    std::printf("video call: mute video %lu, view mode %lu, call time %s\n", video.MuteVideo,
                video.ViewMode, video.bShowCallTime ? "shown" : "hidden");
    std::printf("video call forwarding %s, SIM %s\n", forwarding ? "on" : "off",
                simReady ? "ready" : "not ready");
    return 0;
}
