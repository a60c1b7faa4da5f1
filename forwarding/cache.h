// The forwarding numbers last sent to the network, per condition, kept in the registry.
#pragma once

#include "forwarding/record.h"

// Stores the numbers of the conditions marked changed, then flushes HKLM.
void SaveForwardingCache(const VideoForwardingRecord* record) noexcept;
// Overwrites the four numbers with the cached ones; an unreadable value gives "".
void LoadForwardingCache(VideoForwardingRecord* record) noexcept;
