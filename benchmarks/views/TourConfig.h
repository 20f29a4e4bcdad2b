#pragma once
// The tour's configuration for the views' benchmarks, in a window rather than full screen (the
// same 1024 x 768), over a data tree; extra lines after it.
#include <filesystem>
#include <string>

inline std::string tourConfigInAWindow(const std::filesystem::path& data, const std::string& extra = "") {
    const std::string d = data.string();
    return "d_dispmode 2\nd_fullscreen 0\nd_refresh 60\nd_colordepth 32\nd_depthbuff 24\nd_stencil 8\n"
           "d_zdist 25000.0\nd_screen_color 0.2 0.4 0.2\n"
           "o_qv2_data_dir " + d + "/qv2/\no_qv3_data_dir " + d + "/qv3/\no_qv4_data_dir " + d + "/qv4/\n"
           "o_num_scenes 15\no_qv2_anim 1\no_test_mode 0\no_movementrate 100.0\n" + extra;
}
