// Its own executable: the once-only trace belongs to the first rotation of the process.
#include "Kestrun/Math/Quaternion.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

TEST(QuaternionLog, OnlyTheFirstRotationOfTheRunIsTraced) {
    qvtest::ScopedTempCwd cwd;
    (void)quatIdentity.rotate(Vector3(1, 0, 0));
    (void)Quaternion{0, 0, 1, 0}.rotate(Vector3(0, 2, 0));
    EXPECT_EQ(qvtest::readFile("Test.txt"),
              "This: 0.000000  0.000000  0.000000  1.000000\n"
              "Orig: 0.000000  0.000000  0.000000  0.998307\n"
              "Conj: -0.000000  -0.000000  -0.000000  0.998307\n"
              "tVert: 1.000000  0.000000  0.000000  0.000000\n\n");
    EXPECT_EQ(qvtest::readFile("Error.txt"), "");
}
