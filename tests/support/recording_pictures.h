#pragma once

#include "draw/pictures.h"
#include "support/recording_surface.h"

// The main window's three pictures as recorders, with their user frames and outer sizes.
struct RecordingPictures
{
    RecordingSurface Picture1{118, 118, 621, 293};
    RecordingSurface Picture33{178, 212.4, 786, 487.8};
    RecordingSurface Picture44{178, 212.4, 786, 487.8};

    draw::Pictures map() { return {Picture1, Picture33, Picture44}; }
};
