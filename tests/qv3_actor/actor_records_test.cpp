// The plausibility test an actor's model header must pass, field by field in its order.
#include <gtest/gtest.h>

#include "QV_initial_loader/QV3_Actor/QV3Actor.h"

// A header that passes, and each of its fields changed alone.
TEST(ActorRecords, IsModelTestsInItsOrder) {
    model_base_header sound{};
    sound.numTex = 5;
    sound.texOffset = 748;
    sound.baseHeaderSize = 64;
    sound.always1_1 = 1;
    EXPECT_TRUE(QV3_Actor::isModel(sound));
    struct Case {
        const char* what;
        void (*change)(model_base_header&);
        bool model;
    };
    const Case cases[] = {
        {"a negative texture count", [](model_base_header& h) { h.numTex = -3; }, true},
        {"six textures", [](model_base_header& h) { h.numTex = 6; }, false},
        {"textures at 747", [](model_base_header& h) { h.texOffset = 747; }, false},
        {"a base header of 72 bytes", [](model_base_header& h) { h.baseHeaderSize = 72; }, false},
        {"always1_1 of 0", [](model_base_header& h) { h.always1_1 = 0; }, false},
        {"model id -1", [](model_base_header& h) { h.modelID = -1; }, false},
    };
    for (const Case& c : cases) {
        model_base_header h = sound;
        c.change(h);
        EXPECT_EQ(QV3_Actor::isModel(h), c.model) << c.what;
    }
}
