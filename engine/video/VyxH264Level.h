#pragma once

// The H.264 level to signal for a stream: level 3.0 (30) whenever the picture size,
// the macroblock rate and the VBV fit it, as older hardware decoders expect;
// otherwise the lowest level that fits (31, 32, 40, ... 52), so that strict
// decoders accept larger pictures. Limits are those of the Main profile.
int h264LevelFor(int width, int height, int fps, int vbvMaxBitrateKbps, int vbvBufferKbit);
