#pragma once

class AdService;
class PushService;
class HostActivity;

/// The components outside the game, handed in by the program at start-up (non-owning).
struct OutsideServices {
    AdService* ads = nullptr;
    PushService* push = nullptr;
    HostActivity* host = nullptr;
};

/// The outside components in use; the program sets them before launch.
OutsideServices& outside();
