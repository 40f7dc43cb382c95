#pragma once

// Why a media player has shown no picture, as far as it has learned.
enum class VyxNoPictureCause {
    Unknown,           // nothing telling yet, or a picture was shown
    Unreachable,       // no connection: refused, unknown name, or no answer so far
    Unplayable,        // reached, but what it sends cannot be played (format, decoding, error status)
    SoundOnly,         // reached and playing, but it holds sound and no video
    NoPictureYet,      // reached and still opening or playing, no picture so far
};
