#pragma once

// Process-wide settings that every program of ours (and every test) applies once
// at start-up, before any socket exists.
class VyxProcessSetup
{
public:
    // Ignores SIGPIPE: the RTMP library sends without MSG_NOSIGNAL, so a peer that
    // resets the connection (or our own stop) would otherwise end the process.
    static void apply();
};
