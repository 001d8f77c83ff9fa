#pragma once
// The command ids of the outbox window and its texts.
inline constexpr int kCmOutBoxOpenMessage = 4321;
inline constexpr int kCmOutBoxDeleteMessages = 4322;
inline constexpr int kCmOutBoxFind = 24351;
inline constexpr int kCmOutBoxFindNext = 24353;
inline constexpr int kCmOutBoxPrint = 24337;
inline constexpr int kCmOutBoxSelectAll = 4108;

// String resources.
inline constexpr int kOutBoxCaptionId = 4318;        // "Out Box"
inline constexpr int kOutBoxStatusTitleId = 4323;    // "Status"
inline constexpr int kOutBoxDateTitleId = 4324;      // "Date"
inline constexpr int kOutBoxSubjectTitleId = 4325;   // "Subject"
inline constexpr int kOutBoxToTitleId = 4327;        // "To"
inline constexpr int kOutBoxFindCaptionId = 4387;    // "Find Message"
inline constexpr int kOutBoxNoMoreMatchesId = 4388;  // "No more messages contain \"%s\"."

// The window's picture, its menu and its pop-up menu.
inline constexpr int kOutBoxIconId = 20689;
inline constexpr int kOutBoxMenuId = 20513;
inline constexpr int kOutBoxPopupMenuId = 20707;
