#pragma once

// What one player differs from another in, for the bot to play as that player would: whether
// rewarded videos are worth a try, how soon an ad is closed once it may be, how long a minigame
// is played without a win before it is left.
struct BotPersona {
    bool watchesVideos = true;
    // Seconds past the moment an ad offers its close before the bot closes it; 0: at once.
    double adCloseDelay = 0;
    double minigamePatience = 45;
};
