#pragma once

class PopupSystem;
class SceneValues;

// The popup canvas with its PopupSystem and the popups the presentation owns: the options window
// ("options") and the video-not-ready notice ("rv_not_ready"). Popups of other features are
// placed under the returned system's object (or listed in its popupList) before it wakes.
PopupSystem& BuildPopups(const SceneValues& popups);
