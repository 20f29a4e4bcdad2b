// The names of the mesh files the actor's debug keys write.
#include <gtest/gtest.h>

#include "QV_initial_loader/QV3_Actor/QV3Actor.h"

TEST(ActorMesh, FileNames) {
    EXPECT_EQ(actorMeshFileName("C:\\data\\chr.arc", 4096, 2), "qv3_model_chr.arc_4096_2.txt");
    EXPECT_EQ(actorMeshFileName("C:\\data\\a.arc", 4096, 2), "qv3_model_a.arc_4096_2.txt");
    EXPECT_EQ(actorMeshFileName("C:\\my data\\x y.arc", 4096, 2), "qv3_model_4096_2.txt");
    EXPECT_EQ(actorMeshFileName("/data/chr.arc", 4096, 2), "qv3_model_4096_2.txt");
    EXPECT_EQ(actorMeshFileName("C:\\d\\sub/chr.arc", 7, 0), "qv3_model_chr.arc_7_0.txt");
    EXPECT_EQ(actorMeshFileName("C:\\d\\ab", 7, 0), "qv3_model_   ab_7_0.txt");
}
