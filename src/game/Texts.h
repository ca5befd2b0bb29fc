// Texts.h: every text the player reads, in one place, each with an English gloss.
#pragma once

namespace game::texts {

// ------------------------------------------------------------ board and tutorial
inline constexpr const char* kBlockedPair = "存在阻挡格子";         // "cells stand in the way"
inline constexpr const char* kNeighbours = "相邻相同数字可以消除";  // "equal neighbours can go"
inline constexpr const char* kSumTen = "相加为10也可消除";          // "a sum of 10 can go too"
inline constexpr const char* kGap = "中间没有数字也可消除";    // "...also with only gaps between"
inline constexpr const char* kDiagonal = "斜45度相连也可以";   // "a 45-degree diagonal works too"
inline constexpr const char* kRowEnds = "首尾相接也可以";      // "a row's end joins the next row"
inline constexpr const char* kTryTips = "找不到时可点击提示";  // "stuck? tap the hint"
inline constexpr const char* kTryExpand = "不可消除时可点击扩展";  // "no pair left? tap expand"
inline constexpr const char* kClearAll = "尝试消除所有数字";       // "try to clear every digit"

// ------------------------------------------------------------ HUD
inline constexpr const char* kGameTitle = "数字消除";  // "Number Match"
inline constexpr const char* kScore = "分数";          // "score"
inline constexpr const char* kTips = "提示";           // "hint"
inline constexpr const char* kExpand = "扩展";         // "expand"
inline constexpr const char* kHammer = "锤子";         // "hammer"
// Shown while the hammer is picked up: "tap a cell to knock it out · tap the hammer to put it
// back".
inline constexpr const char* kHammerHeld = "点格子敲掉它 · 点锤子放回";
// Another tab or window of the game kept a newer game: "the game goes on elsewhere; this one is
// no longer kept".
inline constexpr const char* kKeptElsewhere = "游戏已在别处继续，此局不再保留";

// ------------------------------------------------------------ consent
inline constexpr const char* kPrivacyTitle = "用户协议与隐私政策";  // "terms and privacy policy"
// "Welcome to Number Match! The game keeps only your best score, item counts and sound settings
// on this device and collects no personal information. Please read and agree to start."
inline constexpr const char* kPrivacyBody =
    "欢迎来到数字消除！\n本游戏只在本机保存你的\n最高分、道具数量和声音设置，\n"
    "不收集任何个人信息。\n请阅读并同意后开始游戏。";
inline constexpr const char* kAgree = "同意并继续";  // "agree and go on"
inline constexpr const char* kDisagree = "不同意";   // "disagree"

// ------------------------------------------------------------ end of a board
inline constexpr const char* kGameOver = "游戏结束";   // "game over"
inline constexpr const char* kBestPrefix = "最佳:";    // "best:" before the best score
inline constexpr const char* kStagePrefix = "阶段";    // "stage" before its number
inline constexpr const char* kNewRecord = "新纪录！";  // "new record!"
inline constexpr const char* kBest = "最佳";           // "best" (the stamp)
inline constexpr const char* kPlayAgain = "再来一局";  // "play again"
// The stage-cleared card, a glyph at a time: "stage cleared", "score multiplier".
inline constexpr const char* kStageCleared[] = {"阶", "段", "完", "成"};
inline constexpr const char* kMultiplierCaption[] = {"分", "数", "倍", "数"};

// ------------------------------------------------------------ settings
inline constexpr const char* kSettings = "设置";       // "settings"
inline constexpr const char* kSound = "音效";          // "sound effects"
inline constexpr const char* kVibrate = "振动";        // "vibration"
inline constexpr const char* kKeepGame = "保留进度";   // "keep my progress"
inline constexpr const char* kAllowUndo = "允许撤销";  // "allow undo"
inline constexpr const char* kUndo = "撤销";           // "undo" (the HUD's control)
inline constexpr const char* kRestart = "重新开始";    // "start again"
// Asked before a kept game is thrown away by a restart.
inline constexpr const char* kRestartAsk = "重新开始？";            // "start again?"
inline constexpr const char* kRestartLoses = "保留的进度将会丢失";  // "the kept game is lost"
inline constexpr const char* kKeepPlaying = "继续游戏";             // "keep playing"
inline constexpr const char* kClose = "关闭";                       // "close"
inline constexpr const char* kRanking = "排行榜";                   // "rankings" (the switch)
inline constexpr const char* kDaily = "每日挑战";                   // "daily challenge"
inline constexpr const char* kRanks = "排行榜";                     // "rankings" (the panel)
inline constexpr const char* kRename = "修改昵称";                  // "change the nickname"
inline constexpr const char* kNickname = "昵称";                    // "nickname"
inline constexpr const char* kDeleteMyData = "删除我的数据";        // "delete my data"

// ------------------------------------------------------------ developer frame-rate display
inline constexpr const char* kFps = "FPS: ";        // frames per second
inline constexpr const char* kInterval = "间隔: ";  // "interval:" the frame time in ms

}  // namespace game::texts
