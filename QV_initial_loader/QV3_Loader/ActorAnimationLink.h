#pragma once
// The animation holder as the edition-3 model keys use it. The holder reads the actor, so the
// actor's edition stays below it and reaches it only through this link, which the global objects
// fill with the holder's own operations (QV_initial_loader/GlobalObjects).
#include <cstdint>

class QV3_Actor;

struct ActorAnimationLink {
    // Attaches the actor, letting an attached edition-2 model go first.
    void (*attach)(QV3_Actor& actor);
    // The attached actor's first animation: frames loaded, or 0.
    int32_t (*loadFirst)();
    // Empties the holder.
    void (*release)();
};

extern const ActorAnimationLink actorAnimationLink;
