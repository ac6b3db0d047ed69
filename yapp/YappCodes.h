#pragma once

// The bytes of YAPP: the first byte of every frame, and the second byte of
// the acknowledgements (06 xx). One table for the engine, the node
// simulator's far station and the tests that play one.
namespace YappCodes {

// Frame types.
constexpr char SOH = 0x01; // header: len, name 00 size 00 [date 00]
constexpr char STX = 0x02; // data: len (00 for 256), data [checksum]
constexpr char ETX = 0x03; // end of file, 03 01
constexpr char EOT = 0x04; // end of transfer, 04 01
constexpr char ENQ = 0x05; // send init, 05 01
constexpr char ACK = 0x06; // acknowledgement, 06 and one of the codes below
constexpr char NAK = 0x15; // refusal: len, reason; resume: len, 'R' 00 count 00 ['C' 00]
constexpr char CAN = 0x18; // cancel: len, reason

// The second byte of 05 01, 03 01 and 04 01.
constexpr char One = 0x01;

// Acknowledgement codes, the byte after ACK.
constexpr char ReceiveReady = 0x01;     // RR, answers the send init
constexpr char ReceiveFile = 0x02;      // RF, plain transfer
constexpr char AckEndOfFile = 0x03;     // AF
constexpr char AckEndOfTransfer = 0x04; // AT
constexpr char CancelAck = 0x05;        // CA
constexpr char ReceiveChecksums = 0x06; // RT, YAPPC: data frames carry a checksum

} // namespace YappCodes
