#pragma once
#include <QString>

// What the last committed visit, package, payment or deposit hands to the card devices, and the
// card read state of the customer screen. The sales forms write it; the card workflows read it.
inline QString LastVisitDate;   // "MMDD"
inline double LastVisitTotal = 0;
inline double LastVisitPoints = 0;
inline int InpayFlag = 0;       // 1 after a commit, 0 when a visit screen opens
inline int ReadFlag = 0;        // 1 when a card has been read and accepted for the current customer
inline QString CardReadBuffer;  // the characters of a card number being read
