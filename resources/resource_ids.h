// The ids of the language modules' resources, read by every language's scripts and by the code.
// Plain defines, as the resource compiler takes nothing else. A control id is named after the
// window that holds it; windows reuse numbers. NAME_CHARS is the buffer, in characters with the
// terminator, that the library reads text NAME into: a translation must be at least one shorter.
#pragma once

// The options sheet: its title (also the pages' message-box caption) and its menu bar, whose
// two commands every page answers.
#define IDS_SHEET_TITLE 3098
#define IDS_SHEET_TITLE_CHARS 260
#define IDR_SHEET_MENU 2604
#define IDM_SHEET_CANCEL 2200
#define IDM_SHEET_CONFIRM 2201
// Each page's title, set in the sheet's title bar.
#define PAGE_TITLE_CHARS 260

// Options page.
#define IDD_OPTIONS_WIDE 7301
#define IDD_OPTIONS_TALL 7303
#define IDS_OPTIONS_TITLE 7210
#define IDS_OPTIONS_TITLE_CHARS PAGE_TITLE_CHARS
#define IDC_SHOW_CALL_TIME 1020
#define IDC_SHOW_NAME 1021
#define IDC_ACCEPT_MUTED 1022
#define IDC_MAKE_MUTED 1023
#define IDC_LABEL_MUTE 1030
#define IDC_LABEL_VIEW 1032
#define IDC_LABEL_CAMERA 1033
#define IDC_LABEL_CALLS 1034
#define IDC_LABEL_HEADER 1035
#define IDC_MUTE_VIDEO 1040
#define IDC_VIEW_MODE 1041
#define IDC_PICTURE_PATH 7200
#define IDC_PICTURE_BROWSE 7201
#define IDC_MIRROR 7204
// The items of list 1040, in list order, then those of list 1041, each read into one buffer.
#define LIST_ITEM_CHARS 128
#define IDS_MUTE_SEND 7442
#define IDS_MUTE_SEND_CHARS LIST_ITEM_CHARS
#define IDS_MUTE_FREEZE 7401
#define IDS_MUTE_FREEZE_CHARS LIST_ITEM_CHARS
#define IDS_MUTE_PICTURE 7402
#define IDS_MUTE_PICTURE_CHARS LIST_ITEM_CHARS
#define IDS_MUTE_STANDARD 7403
#define IDS_MUTE_STANDARD_CHARS LIST_ITEM_CHARS
#define IDS_VIEW_OWN_ONLY 7404
#define IDS_VIEW_OWN_ONLY_CHARS LIST_ITEM_CHARS
#define IDS_VIEW_REMOTE_ONLY 7405
#define IDS_VIEW_REMOTE_ONLY_CHARS LIST_ITEM_CHARS
#define IDS_VIEW_OWN_LARGE 7406
#define IDS_VIEW_OWN_LARGE_CHARS LIST_ITEM_CHARS
#define IDS_VIEW_REMOTE_LARGE 7407
#define IDS_VIEW_REMOTE_LARGE_CHARS LIST_ITEM_CHARS
#define IDS_PICKER_TITLE 7444
#define IDS_PICKER_TITLE_CHARS 260
#define IDS_NOT_A_PICTURE 7443
#define IDS_NOT_A_PICTURE_CHARS 260
// Check box 1021's text in large-button mode.
#define IDS_LARGE_SHOW_NAME 7600
#define IDS_LARGE_SHOW_NAME_CHARS 260

// About page. The version line is a format of a string, then a 32-bit value; the year line of
// a character, then a number; each is read and formatted into one buffer.
#define ABOUT_LINE_CHARS 256
#define IDD_ABOUT_WIDE 7308
#define IDD_ABOUT_TALL 7307
#define IDS_ABOUT_TITLE 7212
#define IDS_ABOUT_TITLE_CHARS PAGE_TITLE_CHARS
#define IDC_ABOUT_FIRST 1030
#define IDC_ABOUT_NORMAL 1032
#define IDC_ABOUT_YEAR 1033
#define IDC_ABOUT_LAST 1034
#define IDC_ABOUT_SECOND 1035
#define IDC_ABOUT_VERSION 7209
#define IDC_ABOUT_VERSION_CHARS ABOUT_LINE_CHARS

// Video call services page.
#define IDD_SERVICES_WIDE 7302
#define IDD_SERVICES_TALL 7304
#define IDS_SERVICES_TITLE 7211
#define IDS_SERVICES_TITLE_CHARS PAGE_TITLE_CHARS
// The list's one entry.
#define IDS_CALL_FORWARDING 7408
#define IDS_CALL_FORWARDING_CHARS 64
#define IDC_SERVICES_LABEL 1030
#define IDC_SERVICES_OPEN 7205
#define IDC_SERVICES_LIST 7206

// Forwarding page.
#define IDD_FORWARDING_PAGE 7306
// One integer, the delay in seconds.
#define IDS_NOREPLY_FORMAT 7438
#define IDS_NOREPLY_FORMAT_CHARS 64
#define IDC_TITLE 7202
#define IDC_NOREPLY_LIST 7207
#define IDC_NOREPLY_LABEL 7208
#define IDC_LABEL_MAIN 1030
#define IDC_LABEL_NOTE 1031
// The four conditions' check boxes and numbers, in condition order.
#define IDC_CONDITION_CHECK 1020
#define IDC_CONDITION_NUMBER 1050
#define IDC_ALL_CALLS_CHECK 1020
#define IDC_NO_ANSWER_CHECK 1021
#define IDC_UNAVAILABLE_CHECK 1022
#define IDC_BUSY_CHECK 1023
#define IDC_ALL_CALLS_NUMBER 1050
#define IDC_NO_ANSWER_NUMBER 1051
#define IDC_UNAVAILABLE_NUMBER 1052
#define IDC_BUSY_NUMBER 1053

// Query and update dialogs and their message boxes, whose texts and caption share one size.
#define IDD_FORWARDING_QUERY 7310
#define IDD_FORWARDING_UPDATE 7311
#define BOX_TEXT_CHARS 260
#define IDS_QUERY_FAILED 7439
#define IDS_QUERY_FAILED_CHARS BOX_TEXT_CHARS
#define IDS_FORWARDING_CAPTION 7440
#define IDS_FORWARDING_CAPTION_CHARS BOX_TEXT_CHARS
// Also the text of the missing-number box.
#define IDS_UPDATE_FAILED 7441
#define IDS_UPDATE_FAILED_CHARS BOX_TEXT_CHARS
#define IDC_PROGRESS_TEXT (-1)
