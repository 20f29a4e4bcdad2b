#pragma once
// The animation holder as the edition-3 model keys use it. The holder reads the actor, so the
// actor's edition stays below it and reaches it only through this link, which the global objects
// fill with the holder's own operations (QV_initial_loader/GlobalObjects).
#include <cstdint>

class ArcArchive;
class QV3_Actor;

struct ActorAnimationLink {
    // Attaches the actor, letting an attached edition-2 model go first.
    void (*attach)(QV3_Actor& actor);
    // The attached actor's first animation, searched in the archive of the action that loaded it:
    // frames loaded, or 0.
    int32_t (*loadFirst)(ArcArchive& archive);
    // Empties the holder.
    void (*release)();
};

extern const ActorAnimationLink actorAnimationLink;
