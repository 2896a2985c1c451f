; Tavrel PIC firmware for the PIC18F4620.
;
; Takes the picture stream that Tavrel 2 sends on the serial line and writes it to a
; graphic LCD (KS0108: vertical bytes, T6963C: horizontal bytes), or stores it in a
; 24LC256 I2C EEPROM and shows it from there on the display command. Answers one line
; per picture or command: "OK ..." or "ERR ...".
;
; Build (see README.md for every option):
;   gpasm -DLCD_W=240 -DLCD_H=64 tavrel.asm
;
; The stream: "*", mode, buffer (2 hex digits), start address (4), "0", PIC delay
; (1 or 2 hex digits), then for every chunk the wait character and `buffer` hex
; digits, then a space. After each chunk the PIC writes it out and waits the PIC delay
; without reading the line: the program's transmit delay must cover that time, or the
; program listens for the XON (0x11) the PIC sends each time it is ready to read the
; next wait character (after the header, and after each chunk).

        LIST    P=18F4620, R=DEC
        #include <p18f4620.inc>
        errorlevel -302, -1301         ; every register is in the access bank

; ---------------------------------------------------------------------------------
; Build options (gpasm -DNAME=VALUE)

  ifndef FOSC
#define FOSC 4000000            ; crystal: 4 MHz (XT) or 20 MHz (HS)
  endif
  ifndef BAUD
#define BAUD 19200              ; line speed, 8 data bits, no parity, 1 stop bit
  endif
  ifndef LCD_W
#define LCD_W 240
  endif
  ifndef LCD_H
#define LCD_H 64
  endif
  ifndef WAITCHR
#define WAITCHR ']'             ; the wait character before every chunk
  endif
  ifndef SILENCE_MS
#define SILENCE_MS 33000        ; a command that gets no character for this long fails:
                                ; longer than the longest transmit delay, 32767 ms
  endif
; -DLCD_WRITE_ONLY: the LCD's R/W (KS0108) or /RD (T6963C) is tied for writing; the
; firmware then waits a fixed time after every write instead of reading the status.
  ifndef KS_WAIT_US
#define KS_WAIT_US 14           ; KS0108, write-only: wait after every write (busy <= 12 us)
  endif
  ifndef T6_WAIT_US
#define T6_WAIT_US 5            ; T6963C, write-only: wait after every write
  endif
; -DMODE0_KS0108: on a 240x64 or 256x64 LCD, mode 0 means a KS0108 (vertical bytes)
; rather than a T6963C (horizontal bytes); the program sends mode 0 for both there.
; -DKS_CS_LOW: the KS0108 chip selects are active low.
; -DSED1330: the horizontal-bytes LCD is an SED1330 (S1D13305 class) on the T6963C's
; lines rather than a T6963C.

  if FOSC == 4000000
        CONFIG  OSC = XT
  else
    if FOSC == 20000000
        CONFIG  OSC = HS
    else
        error   "FOSC must be 4000000 or 20000000"
    endif
  endif
        CONFIG  FCMEN = OFF, IESO = OFF, PWRT = ON, BOREN = SBORDIS, BORV = 3
        CONFIG  WDT = OFF, MCLRE = ON, LPT1OSC = OFF, PBADEN = OFF, CCP2MX = PORTC
        CONFIG  STVREN = ON, LVP = OFF, XINST = OFF, DEBUG = OFF

; ---------------------------------------------------------------------------------
; Derived constants

MHZ             equ     FOSC / 4000000  ; instruction cycles per microsecond
TOTAL           equ     LCD_W * LCD_H / 8       ; bytes of one picture

  if !((LCD_W == 240 && LCD_H == 64) || (LCD_W == 128 && LCD_H == 64) || (LCD_W == 128 && LCD_H == 32) || (LCD_W == 256 && LCD_H == 128) || (LCD_W == 240 && LCD_H == 128) || (LCD_W == 128 && LCD_H == 128) || (LCD_W == 256 && LCD_H == 64))
        error   "LCD_W x LCD_H must be one of 240x64, 128x64, 128x32, 256x128, 240x128, 128x128, 256x64"
  endif

; The mode character the program sends for horizontal bytes on this LCD.
  if (LCD_W == 240 && LCD_H == 64) || (LCD_W == 256 && LCD_H == 128) || (LCD_W == 256 && LCD_H == 64)
HMODE           equ     '0'
  else
    if (LCD_W == 128 && LCD_H == 64) || (LCD_W == 240 && LCD_H == 128)
HMODE           equ     '3'
    else
HMODE           equ     '4'
    endif
  endif

; KS0108 chips of 64 x 64 pixels: across, down. The driver takes up to four.
KS_ACROSS       equ     (LCD_W + 63) / 64
KS_DOWN         equ     (LCD_H + 63) / 64
KS_CHIPS        equ     KS_ACROSS * KS_DOWN
  if KS_CHIPS <= 4
KS_OK           equ     1
  else
KS_OK           equ     0
  endif

  if (WAITCHR >= '0' && WAITCHR <= '9') || (WAITCHR >= 'A' && WAITCHR <= 'F') || (WAITCHR >= 'a' && WAITCHR <= 'f') || WAITCHR == '*' || WAITCHR <= ' ' || WAITCHR > '~'
        error   "WAITCHR must be a visible character other than a hex digit or *"
  endif

; Whether mode 0 means the KS0108. A build for vertical bytes (MODE0_KS0108) of a size
; that needs more KS0108 chips than the driver takes is refused.
  ifdef MODE0_KS0108
    if !KS_OK
        error   "MODE0_KS0108: this LCD size needs more than four KS0108 chips"
    endif
  endif
  if HMODE != '0'
MODE0_KS        equ     KS_OK
  else
    ifdef MODE0_KS0108
MODE0_KS        equ     1
    else
MODE0_KS        equ     0
    endif
  endif

; EUSART with BRG16 and BRGH: baud = FOSC / (4 (n + 1)).
BRG_VALUE       equ     (FOSC / BAUD + 2) / 4 - 1
  if BRG_VALUE < 1 || BRG_VALUE > 65535
        error   "BAUD cannot be reached at this FOSC"
  endif

; Timer 0 counts instruction cycles / 256; SILENCE_MS is the overflow after a preload
; and T0_ROUNDS more full rounds of it.
T0_TICKS        equ     SILENCE_MS * (FOSC / 4 / 256) / 1000
T0_ROUNDS       equ     (T0_TICKS - 1) / 65536
  if T0_TICKS < 1 || T0_ROUNDS > 255
        error   "SILENCE_MS is out of range for this FOSC"
  endif
T0_PRELOAD      equ     65536 - (T0_TICKS - T0_ROUNDS * 65536)

XON             equ     0x11
; A character time and a half in rounds of header_xon's wait (7 cycles).
XON_WAIT        equ     (FOSC / 4 / BAUD) * 15 / 7

EE_BYTES        equ     32768           ; 24LC256
EE_PAGE         equ     64
EE_WRITE        equ     0xA0            ; control byte, A2..A0 tied low
EE_READ         equ     0xA1

; ---------------------------------------------------------------------------------
; Pins

; RD0..RD7: LCD data bus D0..D7 (both controllers)
KS_DI           equ     0       ; RB0: KS0108 D/I (RS)
KS_E            equ     1       ; RB1: KS0108 E
CS_MASK         equ     0x3C    ; RB2..RB5: KS0108 CS1..CS4
T6_CD           equ     0       ; RE0: T6963C C/D
T6_WR           equ     1       ; RE1: T6963C /WR
T6_CE           equ     2       ; RE2: T6963C /CE
LED             equ     0       ; RA0: busy LED, lit while the PIC does not read the line
LCD_RST         equ     1       ; RA1: /RST of the LCD
KS_RW           equ     2       ; RA2: KS0108 R/W (high: read)
T6_RD           equ     3       ; RA3: T6963C /RD
SCL             equ     3       ; RC3: I2C clock to the 24LC256
SDA             equ     4       ; RC4: I2C data
; RC6: TX to the PC, RC7: RX from the PC

  ifdef KS_CS_LOW
CS_NONE         equ     CS_MASK
  else
CS_NONE         equ     0
  endif

; ---------------------------------------------------------------------------------
; RAM

        CBLOCK  0x000
        wcnt                    ; WAIT_CYCLES counter
        dms, d1                 ; delay_ms
        tmp, tmp2, tmp3
        flags
        pos_l, pos_h            ; characters of the command so far, the "*" is 1
        mode                    ; the header's mode character
        ctrl                    ; 0 KS0108, 1 T6963C
        target                  ; 0 LCD, 1 EEPROM
        blen                    ; characters of a chunk
        pdelay                  ; PIC delay, ms
        start_h, start_l        ; EEPROM start address
        ee_h, ee_l              ; EEPROM address of the next byte
        ee_n, ee_k, ee_try
        done_l, done_h          ; bytes of the picture written out
        chunk_l, chunk_h        ; number of the chunk being read, from 1
        nchars                  ; characters of that chunk so far
        nbuf                    ; bytes of that chunk so far
        hinib                   ; the first digit of a byte, in the high nibble
        rxc                     ; the character last read
        ndig
        dig:9                   ; header and command digits
        cols_h, cols_l, rows    ; of the display command
        ks_x, ks_page           ; KS0108 position of the next byte
        lcd_b, lcd_try          ; the byte to write, status reads left
        t6_mask                 ; T6963C status bits that say ready: STA0|STA1 or STA3
        t0_left                 ; timer 0 rounds left before silence fails
        cut_l, cut_h            ; where the command that a "*" cut short was cut
        save_tl, save_th        ; the text being sent while the cut is told
        xw_l, xw_h              ; header_xon's wait
        lc_n
        num_l, num_h, numd, p_l, p_h
        i2c_b, i2c_cnt, i2c_ack
        tx_head, tx_tail, tx_c  ; transmit ring
        ram_end
        ENDC
  if ram_end > 0x60
        error   "the variables must stay in the access bank (0x00-0x5F)"
  endif

; flags
QUIET           equ     0       ; an error was told: line faults stay untold until a command
SHOWN           equ     1       ; put_dec has written a digit
READDR          equ     2       ; KS0108: address the chip before the next byte
SOFT_TO         equ     3       ; getc returns 0 on silence instead of failing
PROBING         equ     4       ; start-up: a controller that does not answer is skipped
ABSENT          equ     5       ; the controller being set up did not answer
CUT             equ     6       ; a command was cut short by a "*": to be told
XONSENT         equ     7       ; the XON after the header is sent

BUF             equ     0x100   ; one chunk: up to 64 bytes
TXRING          equ     0x200   ; 128 bytes
TXMASK          equ     0x7F

; ---------------------------------------------------------------------------------
; Macros

; Exactly `n` instruction cycles (n up to 766). Uses wcnt.
WAIT_CYCLES     macro   n
        local   lp, left, k
left = n
  if left >= 7
k = (left - 1) / 3
        movlw   k
        movwf   wcnt
lp:     decfsz  wcnt, F
        bra     lp
left = left - (3 * k + 1)
  endif
  while left > 0
        nop
left = left - 1
  endw
        endm

WAIT_US         macro   us
        WAIT_CYCLES us * MHZ
        endm

; Sends the zero-ended string at `str`.
PUTS            macro   str
        movlw   upper(str)
        movwf   TBLPTRU
        movlw   high(str)
        movwf   TBLPTRH
        movlw   low(str)
        movwf   TBLPTRL
        call    puts
        endm

; Puts a 16-bit file pair into num_h:num_l.
NUM16           macro   fh, fl
        movff   fh, num_h
        movff   fl, num_l
        endm

SDA_LOW         macro
        bcf     TRISC, SDA
        endm
SDA_HIGH        macro
        bsf     TRISC, SDA
        endm
SCL_LOW         macro
        bcf     TRISC, SCL
        endm
SCL_HIGH        macro
        bsf     TRISC, SCL
        endm
I2C_HALF        macro                   ; half a clock of 100 kHz
        WAIT_US 5
        endm

; ---------------------------------------------------------------------------------
; Vectors

        ORG     0x0000
        goto    start

        ORG     0x0008                  ; no interrupts are used
        retfie
        ORG     0x0018
        retfie

; ---------------------------------------------------------------------------------
; Start

start:
        movlw   0x0F                    ; all pins digital
        movwf   ADCON1
        movlw   0x07                    ; comparators off
        movwf   CMCON
        clrf    LATD
        movlw   CS_NONE | (1 << KS_DI)
        movwf   LATB
        movlw   (1 << T6_WR) | (1 << T6_CE)
        movwf   LATE
        movlw   1 << T6_RD              ; LED off, LCD held in reset, KS0108 R/W low
        movwf   LATA
        bcf     LATC, SCL               ; the I2C lines only ever pull low
        bcf     LATC, SDA
        clrf    TRISD
        movlw   0xC0                    ; RB6, RB7 stay free for in-circuit programming
        movwf   TRISB
        clrf    TRISE
        movlw   0xF0
        movwf   TRISA
        setf    TRISC                   ; I2C released; the EUSART wants RC6, RC7 set

        movlw   0x08                    ; BRG16
        movwf   BAUDCON
        movlw   high(BRG_VALUE)
        movwf   SPBRGH
        movlw   low(BRG_VALUE)
        movwf   SPBRG
        movlw   0x24                    ; TXEN, BRGH
        movwf   TXSTA
        movlw   0x90                    ; SPEN, CREN
        movwf   RCSTA

        movlw   0x87                    ; timer 0 on, 16 bits, cycles / 256
        movwf   T0CON

        clrf    tx_head
        clrf    tx_tail
        clrf    flags
        clrf    PIE1
        clrf    INTCON

        movlw   5                       ; LCD reset pulse, then time to wake up
        call    delay_ms
        bsf     LATA, LCD_RST
        movlw   20
        call    delay_ms
        movlw   0x03
        movwf   t6_mask
        bsf     flags, PROBING          ; only one of the two controllers is wired
  if KS_OK
        bcf     flags, ABSENT
        call    ks_init
  endif
        bcf     flags, ABSENT
  ifdef SED1330
        call    sed_init
  else
        call    t6_init
  endif
        bcf     flags, PROBING
        bcf     flags, ABSENT
        call    i2c_stop                ; a bus left mid-transfer by a reset is freed

        bcf     RCSTA, CREN             ; whatever came during start-up is dropped
        bsf     RCSTA, CREN
        movf    RCREG, W
        movf    RCREG, W

        PUTS    m_ready
        call    put_size
        PUTS    m_ready2
        call    crlf

; ---------------------------------------------------------------------------------
; Idle: waits for the "*" of a header or a display command; everything else is
; dropped, so the rest of a stream that failed passes without more answers.

idle:
        clrf    STKPTR                  ; errors jump here from inside calls
        bcf     LATA, LED
        bcf     flags, SOFT_TO
idle_wait:
        btfsc   RCSTA, OERR
        bra     idle_overrun
        btfsc   PIR1, RCIF
        bra     idle_got
        call    tx_pump
        movf    tx_head, W
        xorwf   tx_tail, W
        bnz     idle_wait
at_rest:                                ; nothing to read, nothing left to send
        nop
        bra     idle_wait
idle_got:
        btfsc   RCSTA, FERR
        bra     idle_framing
        movf    RCREG, W
        xorlw   '*'
        bnz     idle_wait
        goto    command
idle_overrun:
        bcf     RCSTA, CREN
        bsf     RCSTA, CREN
        btfsc   flags, QUIET
        bra     idle_wait
        PUTS    m_overrun_idle
        bra     idle_told
idle_framing:
        movf    RCREG, W
        btfsc   flags, QUIET
        bra     idle_wait
        PUTS    m_framing_idle
idle_told:
        call    crlf
        bsf     flags, QUIET
        bra     idle_wait

; ---------------------------------------------------------------------------------
; A command: "*" and a mode, or "*5" for the display command.

command:
        bcf     flags, QUIET
        bcf     flags, XONSENT
        movlw   1
        movwf   pos_l
        clrf    pos_h
        call    getc
        movwf   mode
        xorlw   '5'
        btfsc   STATUS, Z
        goto    display
        movf    mode, W
        xorlw   '1'
        bz      mode_eeprom
        movf    mode, W
        xorlw   '0'
        bz      mode_zero
        movf    mode, W
        xorlw   HMODE
        bz      mode_t6963c
        goto    err_mode
mode_zero:
  if MODE0_KS
        bra     mode_ks0108
  else
    if HMODE == '0'
        bra     mode_t6963c
    else
        goto    err_mode                ; vertical bytes, but no KS0108 of this size
    endif
  endif
mode_ks0108:
        clrf    ctrl
        clrf    target
        bra     header
mode_t6963c:
        movlw   1
        movwf   ctrl
        clrf    target
        bra     header
mode_eeprom:
        movlw   1
        movwf   target

; The buffer, then address and delay digits up to the wait character.
header:
        call    getc_hex
        movwf   blen
        swapf   blen, F
        call    getc_hex
        iorwf   blen, F
        ; 2, 4, 8, 16, 32, 64 or 128: a power of two above 1
        movf    blen, W
        bz      err_header
        xorlw   1
        bz      err_header
        decf    blen, W
        andwf   blen, W
        bnz     err_header

        clrf    ndig
        lfsr    0, dig
hd_digit:
        call    getc
        xorlw   WAITCHR
        bz      hd_end
        movf    rxc, W
        call    hexval
        movwf   tmp
        incf    tmp, W
        btfsc   STATUS, Z
        goto    err_not_hex
        movlw   7                       ; four address digits, "0", two delay digits
        cpfslt  ndig
        goto    err_header
        movff   tmp, POSTINC0
        incf    ndig, F
        movlw   6                       ; six digits: the header may be whole
        cpfslt  ndig
        call    header_xon
        bra     hd_digit
hd_end:
        btfss   flags, XONSENT          ; no pause after the header: told now
        call    send_xon
        movf    dig + 4, W              ; the "0" between address and delay
        bnz     err_header
        movf    ndig, W
        xorlw   6
        bz      hd_one_digit
        movf    ndig, W
        xorlw   7
        bnz     err_header
        movf    dig + 5, W              ; two delay digits: 16 ms and more
        bz      err_header
        swapf   dig + 5, W
        iorwf   dig + 6, W
        bra     hd_delay
hd_one_digit:
        movf    dig + 5, W
hd_delay:
        movwf   pdelay
        swapf   dig + 0, W
        iorwf   dig + 1, W
        movwf   start_h
        movwf   ee_h
        swapf   dig + 2, W
        iorwf   dig + 3, W
        movwf   start_l
        movwf   ee_l

        movf    target, W
        bz      picture
        call    check_room
        bra     picture

err_header:
        goto    err_header_far

; After the sixth and seventh header digits. Seven make a whole header; after six a
; seventh (a delay of 16 ms or more) comes back to back, and the sender pauses after a
; whole header: a character time and a half without one means the header is whole.
header_xon:
        btfsc   flags, XONSENT
        return
        movf    ndig, W
        xorlw   7
        bz      send_xon
        movlw   high(XON_WAIT)
        movwf   xw_h
        movlw   low(XON_WAIT)
        movwf   xw_l
hx_wait:
        btfsc   PIR1, RCIF              ; 7 cycles a round
        return
        decf    xw_l, F
        movlw   0
        subwfb  xw_h, F
        bc      hx_wait
; XON: ready for the next wait character.
send_xon:
        bsf     flags, XONSENT
        movlw   XON
        goto    putc

; Fails unless TOTAL bytes fit the EEPROM from ee_h:ee_l.
check_room:
        movlw   low(EE_BYTES - TOTAL)
        subwf   ee_l, W
        movlw   high(EE_BYTES - TOTAL)
        subwfb  ee_h, W
        btfss   STATUS, C               ; address < limit + 1
        return
        bnz     err_room_far
        movf    ee_l, W
        xorlw   low(EE_BYTES - TOTAL)
        btfsc   STATUS, Z
        return                          ; address == limit
err_room_far:
        goto    err_room

; ---------------------------------------------------------------------------------
; The picture: chunk after chunk, each written out before the next is read.

picture:
        clrf    done_l
        clrf    done_h
        clrf    ks_x
        clrf    ks_page
        movlw   1
        movwf   chunk_l
        clrf    chunk_h

chunk:
        clrf    nchars
        clrf    nbuf
        lfsr    0, BUF
ck_char:
        call    getc
        call    hexval
        movwf   tmp
        incf    tmp, W
        bz      ck_other
        btfsc   nchars, 0
        bra     ck_low
        swapf   tmp, W
        movwf   hinib
        bra     ck_next
ck_low:
        movf    tmp, W
        iorwf   hinib, W
        movwf   POSTINC0
        incf    nbuf, F
ck_next:
        incf    nchars, F
        movf    nchars, W
        xorwf   blen, W
        bz      ck_full
        btfsc   nchars, 0
        bra     ck_char
        ; the picture's last byte ends a short last chunk
        movf    nbuf, W
        addwf   done_l, W
        movwf   tmp
        movlw   0
        addwfc  done_h, W
        xorlw   high(TOTAL)
        bnz     ck_char
        movf    tmp, W
        xorlw   low(TOTAL)
        bnz     ck_char
        bra     ck_full
ck_other:
        movf    rxc, W
        xorlw   WAITCHR
        btfsc   STATUS, Z
        goto    err_short
        call    is_end
        btfsc   STATUS, Z
        goto    err_early
        goto    err_not_hex

ck_full:
        bsf     LATA, LED               ; from here the line is not read
        btfsc   flags, CUT
        call    tell_cut
        movf    target, W
        bnz     ck_eeprom
        call    lcd_chunk
        bra     ck_written
ck_eeprom:
        call    ee_chunk
ck_written:
        movf    nbuf, W
        addwf   done_l, F
        movlw   0
        addwfc  done_h, F
        movf    pdelay, W
        call    delay_ms
        movf    target, W               ; a load: ready once the EEPROM has written
        btfss   STATUS, Z
        call    ee_idle
        call    send_xon
wait_again:                             ; the line is read again from here
        bcf     LATA, LED
        movf    done_l, W
        xorlw   low(TOTAL)
        bnz     ck_more
        movf    done_h, W
        xorlw   high(TOTAL)
        bz      picture_end
ck_more:
        call    getc
        xorlw   WAITCHR
        bz      ck_next_chunk
        movf    rxc, W
        call    hexval
        xorlw   0xFF
        btfss   STATUS, Z
        goto    err_long
        call    is_end
        btfsc   STATUS, Z
        goto    err_early
        goto    err_not_hex
ck_next_chunk:
        infsnz  chunk_l, F
        incf    chunk_h, F
        bra     chunk

; All bytes are in: the closing space (or silence) ends the picture.
picture_end:
        bsf     flags, SOFT_TO
        call    getc
        bcf     flags, SOFT_TO
        movf    rxc, W
        bz      pe_ok
        call    is_end
        btfsc   STATUS, Z
        bra     pe_ok
        movf    rxc, W
        xorlw   '*'
        bz      pe_ok
        goto    err_more
pe_ok:
        PUTS    m_ok
        NUM16   done_h, done_l
        call    put_dec
        movf    target, W
        bnz     pe_eeprom
        PUTS    m_to_lcd
        bra     pe_end
pe_eeprom:
        PUTS    m_to_eeprom
        call    put_start
pe_end:
        call    crlf
        movf    rxc, W                  ; a "*" instead of the closing space begins the next
        xorlw   '*'
        btfsc   STATUS, Z
        goto    command
        goto    idle

; Z set when the character in rxc ends a text: a blank, CR or LF.
is_end:
        movf    rxc, W
        xorlw   ' '
        btfsc   STATUS, Z
        return
        movf    rxc, W
        xorlw   0x0D
        btfsc   STATUS, Z
        return
        movf    rxc, W
        xorlw   0x0A
        return

; ---------------------------------------------------------------------------------
; Display command: "*5", columns (2 or 3 hex digits), start address (4), rows (2), " ".
; Columns and rows say the byte matrix: LCD_W/8 x LCD_H horizontal, LCD_W x LCD_H/8
; vertical.

display:
        clrf    ndig
        lfsr    0, dig
dc_digit:
        call    getc
        xorlw   ' '
        bz      dc_end
        movf    rxc, W
        call    hexval
        movwf   tmp
        incf    tmp, W
        btfsc   STATUS, Z
        goto    err_not_hex
        movlw   9
        cpfslt  ndig
        goto    err_command
        movff   tmp, POSTINC0
        incf    ndig, F
        bra     dc_digit
dc_end:
        lfsr    0, dig
        clrf    cols_h
        movf    ndig, W
        xorlw   8
        bz      dc_cols
        movf    ndig, W
        xorlw   9
        btfss   STATUS, Z
        goto    err_command
        movff   POSTINC0, cols_h        ; a third column digit: 256 columns
dc_cols:
        swapf   POSTINC0, W
        iorwf   POSTINC0, W
        movwf   cols_l
        swapf   POSTINC0, W
        iorwf   POSTINC0, W
        movwf   start_h
        movwf   ee_h
        swapf   POSTINC0, W
        iorwf   POSTINC0, W
        movwf   start_l
        movwf   ee_l
        swapf   POSTINC0, W
        iorwf   POSTINC0, W
        movwf   rows
        ; horizontal?
        movf    cols_h, W
        bnz     dc_vertical
        movf    cols_l, W
        xorlw   LCD_W / 8
        bnz     dc_vertical
        movf    rows, W
        xorlw   LCD_H
        bnz     dc_vertical
        movlw   1
        movwf   ctrl
        bra     dc_read
dc_vertical:
  if KS_OK
        movf    cols_h, W
        xorlw   high(LCD_W)
        bnz     dc_wrong
        movf    cols_l, W
        xorlw   low(LCD_W)
        bnz     dc_wrong
        movf    rows, W
        xorlw   LCD_H / 8
        bnz     dc_wrong
        clrf    ctrl
        bra     dc_read
  endif
dc_wrong:
        goto    err_display

dc_read:
        call    check_room
        bsf     LATA, LED
        clrf    done_l
        clrf    done_h
        clrf    ks_x
        clrf    ks_page
        call    ee_select               ; sets the EEPROM's address counter
        call    i2c_stop                ; no data, so nothing is written
        call    i2c_start               ; and read from that address on
        movlw   EE_READ
        call    i2c_write
        btfss   STATUS, Z
        goto    err_eeprom
dr_chunk:
        lfsr    0, BUF
        movlw   EE_PAGE
        movwf   nbuf
        movwf   ee_k
dr_byte:
        clrf    tmp                     ; acknowledge, but not the picture's last byte
        movlw   1
        cpfseq  ee_k
        bra     dr_read
        movf    done_h, W
        xorlw   high(TOTAL - EE_PAGE)
        bnz     dr_read
        movf    done_l, W
        xorlw   low(TOTAL - EE_PAGE)
        bnz     dr_read
        incf    tmp, F
dr_read:
        movf    tmp, W
        call    i2c_read
        movwf   POSTINC0
        decfsz  ee_k, F
        bra     dr_byte
        call    lcd_chunk
        movlw   EE_PAGE
        addwf   done_l, F
        movlw   0
        addwfc  done_h, F
        movf    done_l, W
        xorlw   low(TOTAL)
        bnz     dr_chunk
        movf    done_h, W
        xorlw   high(TOTAL)
        bnz     dr_chunk
        call    i2c_stop
        bcf     LATA, LED
        PUTS    m_ok
        NUM16   done_h, done_l
        call    put_dec
        PUTS    m_from_eeprom
        call    put_start
        call    crlf
        goto    idle

; ---------------------------------------------------------------------------------
; Errors: one line, then idle until the next "*".

err_overrun:
        clrf    STKPTR
        PUTS    m_overrun
        movlw   3                       ; two characters wait in the FIFO, the third is lost
        addwf   pos_l, W
        movwf   num_l
        movlw   0
        addwfc  pos_h, W
        movwf   num_h
        call    put_dec
        PUTS    m_overrun2
        bcf     RCSTA, CREN
        bsf     RCSTA, CREN
        goto    fail

err_framing:
        clrf    STKPTR
        PUTS    m_framing
        call    put_pos
        PUTS    m_framing2
        goto    fail

err_timeout:
        clrf    STKPTR
        PUTS    m_timeout
        call    put_pos
        goto    fail

err_not_hex:
        clrf    STKPTR
        PUTS    m_character
        call    put_pos
        movlw   ' '
        call    putc
        movlw   0x21                    ; printable: shown in quotes, else in hex
        cpfslt  rxc
        bra     enh_maybe
        bra     enh_hex
enh_maybe:
        movlw   0x7F
        cpfslt  rxc
        bra     enh_hex
        movlw   0x27
        call    putc
        movf    rxc, W
        call    putc
        movlw   0x27
        call    putc
        bra     enh_end
enh_hex:
        movlw   '('
        call    putc
        movlw   '0'
        call    putc
        movlw   'x'
        call    putc
        movf    rxc, W
        call    put_hex8
        movlw   ')'
        call    putc
enh_end:
        PUTS    m_not_hex
        goto    fail

err_mode:
        clrf    STKPTR
        PUTS    m_mode
        movf    mode, W
        call    putc
        PUTS    m_mode2
        call    put_size
        goto    fail

err_header_far:
        clrf    STKPTR
        PUTS    m_header
        call    put_pos
        goto    fail

err_short:
        clrf    STKPTR
        PUTS    m_chunk
        call    put_chunk
        PUTS    m_short
        call    put_pos
        goto    fail

err_long:
        clrf    STKPTR
        PUTS    m_chunk
        call    put_chunk
        PUTS    m_long
        call    put_pos
        goto    fail

err_early:
        clrf    STKPTR
        PUTS    m_early
        call    put_pos
        PUTS    m_after
        movf    nbuf, W
        addwf   done_l, W
        movwf   num_l
        movlw   0
        addwfc  done_h, W
        movwf   num_h
        call    put_dec
        PUTS    m_of
        call    put_total
        goto    fail

err_more:
        clrf    STKPTR
        PUTS    m_more
        call    put_pos
        PUTS    m_more2
        call    put_size
        PUTS    m_takes
        call    put_total
        goto    fail

err_room:
        clrf    STKPTR
        call    put_total_ok            ; "ERR 1920 bytes"
        PUTS    m_room
        call    put_start
        goto    fail

err_eeprom:
        clrf    STKPTR
        call    i2c_stop
        PUTS    m_eeprom
        goto    fail

; A "*" inside a command: the command ends and the "*" begins the next one.
err_cut:
        clrf    STKPTR
        movff   pos_l, cut_l
        movff   pos_h, cut_h
        bsf     flags, CUT
        goto    command

err_lcd:
        clrf    STKPTR
        bsf     LATE, T6_CE
        PUTS    m_lcd
        goto    fail

err_command:
        clrf    STKPTR
        PUTS    m_command
        call    put_pos
        goto    fail

err_display:
        clrf    STKPTR
        PUTS    m_display
        call    put_size
        goto    fail

fail:
        call    crlf
        bsf     flags, QUIET
        goto    idle

; ---------------------------------------------------------------------------------
; Reading the line inside a command

; The next character in W and rxc, counted in pos. An overrun, a framing error or
; SILENCE_MS without a character fail the command (with SOFT_TO silence gives 0).
getc:
        movlw   high(T0_PRELOAD)
        movwf   TMR0H
        movlw   low(T0_PRELOAD)
        movwf   TMR0L
        bcf     INTCON, TMR0IF
        movlw   T0_ROUNDS
        movwf   t0_left
gc_wait:
        btfsc   RCSTA, OERR
        goto    err_overrun
        btfsc   PIR1, RCIF
        bra     gc_got
        call    tx_pump
        btfss   INTCON, TMR0IF
        bra     gc_wait
        bcf     INTCON, TMR0IF
        movf    t0_left, W
        bz      gc_silent
        decf    t0_left, F
        bra     gc_wait
gc_silent:
        btfss   flags, SOFT_TO
        goto    err_timeout
        clrf    rxc
        retlw   0
gc_got:
        btfsc   RCSTA, FERR
        bra     gc_framing
        movf    RCREG, W
        movwf   rxc
        infsnz  pos_l, F
        incf    pos_h, F
        xorlw   '*'                     ; a new command cuts this one short
        bz      gc_star
        movf    rxc, W
        return
gc_star:
        btfss   flags, SOFT_TO          ; after a whole picture it only follows it
        goto    err_cut
        movf    rxc, W
        return
gc_framing:
        movf    RCREG, W
        movwf   rxc
        infsnz  pos_l, F
        incf    pos_h, F
        goto    err_framing

; A hex digit of the header: its value in W.
getc_hex:
        call    getc
        call    hexval
        movwf   tmp
        incf    tmp, W
        btfsc   STATUS, Z
        goto    err_not_hex
        movf    tmp, W
        return

; The value of the hex digit in W (either case), or 0xFF.
hexval:
        movwf   tmp2
        movlw   '0'
        subwf   tmp2, W
        bnc     hv_bad
        movwf   tmp3
        movlw   10
        cpfslt  tmp3
        bra     hv_letter
        movf    tmp3, W
        return
hv_letter:
        movf    tmp2, W
        iorlw   0x20
        addlw   0x100 - 'a'
        movwf   tmp3
        movlw   6
        cpfslt  tmp3
        bra     hv_bad
        movf    tmp3, W
        addlw   10
        return
hv_bad:
        retlw   0xFF

; ---------------------------------------------------------------------------------
; Answers

; W into the transmit ring; waits while the ring is full.
putc:
        movwf   tx_c
putc_full:
        rcall   tx_pump
        incf    tx_head, W
        andlw   TXMASK
        xorwf   tx_tail, W
        bz      putc_full
        lfsr    1, TXRING
        movf    tx_head, W
        addwf   FSR1L, F
        movff   tx_c, INDF1
        incf    tx_head, F
        bcf     tx_head, 7
        return

; The next character of the ring into TXREG once the transmitter is idle. Every loop
; that waits for the line calls it, so answers go out while the PIC listens. It feeds
; one character at a time, on TRMT rather than TXIF, which costs a few microseconds a
; character: gpsim sets TXIF when a character comes in while TXREG is still full, and
; a firmware that trusted it would lose its answers there.
tx_pump:
        btfss   TXSTA, TRMT
        return
        movf    tx_tail, W
        xorwf   tx_head, W
        btfsc   STATUS, Z
        return
        lfsr    2, TXRING
        movf    tx_tail, W
        movf    PLUSW2, W
        movwf   TXREG
        incf    tx_tail, F
        bcf     tx_tail, 7
        return

puts:
        btfsc   flags, CUT              ; a cut command is told before the next line
        call    tell_cut
puts_loop:
        tblrd*+
        movf    TABLAT, W
        bz      puts_end
        call    putc
        bra     puts_loop
puts_end:
        return

; "ERR picture cut at character N" for the command a "*" cut short. Told once the PIC
; has time for it (a chunk in, or the next answer), not as the "*" comes: the header
; after it comes back to back.
tell_cut:
        bcf     flags, CUT
        movff   TBLPTRL, save_tl
        movff   TBLPTRH, save_th
        PUTS    m_cut
        NUM16   cut_h, cut_l
        call    put_dec
        call    crlf
        movff   save_th, TBLPTRH
        movff   save_tl, TBLPTRL
        movlw   upper(m_ready)          ; every text is in the first 64 KB
        movwf   TBLPTRU
        return

crlf:
        movlw   0x0D
        call    putc
        movlw   0x0A
        goto    putc

; num_h:num_l in decimal.
put_dec:
        bcf     flags, SHOWN
        movlw   high(10000)
        movwf   p_h
        movlw   low(10000)
        movwf   p_l
        call    dec_digit
        movlw   high(1000)
        movwf   p_h
        movlw   low(1000)
        movwf   p_l
        call    dec_digit
        clrf    p_h
        movlw   100
        movwf   p_l
        call    dec_digit
        movlw   10
        movwf   p_l
        call    dec_digit
        bsf     flags, SHOWN
        movlw   1
        movwf   p_l
dec_digit:
        clrf    numd
dd_sub:
        movf    p_l, W
        subwf   num_l, W
        movwf   tmp
        movf    p_h, W
        subwfb  num_h, W
        bnc     dd_done
        movwf   num_h
        movff   tmp, num_l
        incf    numd, F
        bra     dd_sub
dd_done:
        movf    numd, W
        bnz     dd_show
        btfss   flags, SHOWN
        return
dd_show:
        bsf     flags, SHOWN
        movf    numd, W
        addlw   '0'
        goto    putc

put_hex8:
        movwf   tmp3
        swapf   tmp3, W
        call    put_nibble
        movf    tmp3, W
put_nibble:
        andlw   0x0F
        movwf   tmp
        movlw   10
        subwf   tmp, W
        bc      pn_letter
        movf    tmp, W
        addlw   '0'
        goto    putc
pn_letter:
        addlw   'A'
        goto    putc

put_pos:
        NUM16   pos_h, pos_l
        goto    put_dec

put_chunk:
        NUM16   chunk_h, chunk_l
        goto    put_dec

put_total_ok:
        PUTS    m_err
put_total:
        movlw   high(TOTAL)
        movwf   num_h
        movlw   low(TOTAL)
        movwf   num_l
        call    put_dec
        PUTS    m_bytes
        return

put_start:
        movf    start_h, W
        call    put_hex8
        movf    start_l, W
        goto    put_hex8

put_size:
        movlw   high(LCD_W)
        movwf   num_h
        movlw   low(LCD_W)
        movwf   num_l
        call    put_dec
        movlw   'x'
        call    putc
        clrf    num_h
        movlw   LCD_H
        movwf   num_l
        goto    put_dec

; ---------------------------------------------------------------------------------
; Delays

; W milliseconds (0: none). A little over a millisecond each.
delay_ms:
        movwf   dms
        tstfsz  dms
        bra     dm_loop
        return
dm_loop:
        call    delay_1ms
        decfsz  dms, F
        bra     dm_loop
        return

delay_1ms:
        movlw   MHZ
        movwf   d1
d1_loop:
        WAIT_CYCLES 497
        WAIT_CYCLES 499
        decfsz  d1, F
        bra     d1_loop
        return

; ---------------------------------------------------------------------------------
; LCD: the nbuf bytes of BUF at the picture position done_h:done_l.

lcd_chunk:
        lfsr    0, BUF
        movff   nbuf, lc_n
        movf    ctrl, W
  ifdef SED1330
        bnz     sed_chunk
  else
        bnz     t6_chunk
  endif
  if KS_OK
        bra     ks_chunk
  else
        return
  endif

; A controller whose status never said ready: skipped at start-up, an error after.
lcd_silent:
        btfss   flags, PROBING
        goto    err_lcd
        bsf     flags, ABSENT
        return

  ifndef SED1330
; T6963C: the picture is row by row in graphic RAM from address 0, so a byte's
; address is its place in the picture.
t6_chunk:
        bcf     LATE, T6_CE
        movf    done_l, W
        call    t6_data
        movf    done_h, W
        call    t6_data
        movlw   0x24                    ; set address pointer
        call    t6_command
        movlw   0xB0                    ; auto write
        call    t6_command
t6c_byte:
        movf    POSTINC0, W
        call    t6_data
        decfsz  lc_n, F
        bra     t6c_byte
        movlw   0xB2                    ; auto reset
        call    t6_command
        bsf     LATE, T6_CE
        return


; Reads the status (C/D high, /RD low) until the bits of t6_mask are set.
t6_ready:
  ifndef LCD_WRITE_ONLY
        btfsc   flags, ABSENT
        return
        setf    TRISD
        bsf     LATE, T6_CD
        clrf    lcd_try
t6r_poll:
        bcf     LATA, T6_RD
        WAIT_CYCLES (150 * MHZ + 999) / 1000    ; access time 150 ns
        movf    PORTD, W
        bsf     LATA, T6_RD
        andwf   t6_mask, W
        xorwf   t6_mask, W
        bz      t6r_ready
        decfsz  lcd_try, F
        bra     t6r_poll
        bcf     LATE, T6_CD
        clrf    TRISD
        bra     lcd_silent
t6r_ready:
        bcf     LATE, T6_CD
        clrf    TRISD
  endif
        return

t6_init:
        bcf     LATE, T6_CE
        movlw   0x00                    ; text home 0x1000, out of the picture's way
        call    t6_data
        movlw   0x10
        call    t6_data
        movlw   0x40
        call    t6_command
        movlw   LCD_W / 8               ; text area
        call    t6_data
        movlw   0
        call    t6_data
        movlw   0x41
        call    t6_command
        movlw   0                       ; graphic home 0x0000
        call    t6_data
        movlw   0
        call    t6_data
        movlw   0x42
        call    t6_command
        movlw   LCD_W / 8               ; graphic area: bytes per row
        call    t6_data
        movlw   0
        call    t6_data
        movlw   0x43
        call    t6_command
        movlw   0x80                    ; mode set: OR, internal character generator
        call    t6_command
        movlw   0                       ; clear the picture
        call    t6_data
        movlw   0
        call    t6_data
        movlw   0x24
        call    t6_command
        movlw   0xB0
        call    t6_command
        movlw   high(TOTAL)
        movwf   tmp2
        movlw   low(TOTAL)
        movwf   tmp
t6i_clear:
        movlw   0
        call    t6_data
        decf    tmp, F
        movlw   0
        subwfb  tmp2, F
        movf    tmp, W
        iorwf   tmp2, W
        bnz     t6i_clear
        movlw   0xB2
        call    t6_command
        movlw   0x98                    ; display mode: graphic on, text off
        call    t6_command
        bsf     LATE, T6_CE
        return

; C/D stays low (data) between commands; /CE is low only while the T6963C is written.
; Every byte waits for the status to say ready: STA0 and STA1, or STA3 in auto write
; (t6_mask). 0xB0 starts auto write, 0xB2 ends it.
t6_command:
        movwf   lcd_b
        rcall   t6_ready
        movf    lcd_b, W
        xorlw   0xB0
        movlw   0x08
        btfsc   STATUS, Z
        movwf   t6_mask
        movf    lcd_b, W
        xorlw   0xB2
        movlw   0x03
        btfsc   STATUS, Z
        movwf   t6_mask
        bsf     LATE, T6_CD
        bra     strobe_write
t6_data:
        movwf   lcd_b
        rcall   t6_ready
                                        ; on into strobe_write

  else
; SED1330 (S1D13305 class) on the T6963C's lines: A0 on RE0 (high: command, low: data
; and parameters), /WR, /RD, /CS. One graphics layer from address 0, LCD_W / 8 bytes a
; row, so a byte's address is its place in the picture: every chunk is CSRW with that
; address, then MWRITE and the bytes. Before every byte the status (A0 low, /RD low)
; is read until its busy flag (D6) is clear.
sed_chunk:
        bcf     LATE, T6_CE
        movlw   0x46                    ; CSRW: the cursor address
        call    sed_command
        movf    done_l, W
        call    sed_data
        movf    done_h, W
        call    sed_data
        movlw   0x42                    ; MWRITE
        call    sed_command
sedc_byte:
        movf    POSTINC0, W
        call    sed_data
        decfsz  lc_n, F
        bra     sedc_byte
        bsf     LATE, T6_CE
        return


; Reads the status (A0 low, /RD low) until the busy flag (D6) is clear.
sed_ready:
  ifndef LCD_WRITE_ONLY
        btfsc   flags, ABSENT
        return
        setf    TRISD
        clrf    lcd_try
sedr_poll:
        bcf     LATA, T6_RD
        WAIT_CYCLES (150 * MHZ + 999) / 1000    ; access time
        movf    PORTD, W
        bsf     LATA, T6_RD
        andlw   0x40
        bz      sedr_ready
        decfsz  lcd_try, F
        bra     sedr_poll
        clrf    TRISD
        bra     lcd_silent
sedr_ready:
        clrf    TRISD
  endif
        return

; The SED1330's parameters as one table: a command, its parameter count, the
; parameters; 0 ends it.
sed_init:
        bcf     LATE, T6_CE
        movlw   upper(sed_setup)
        movwf   TBLPTRU
        movlw   high(sed_setup)
        movwf   TBLPTRH
        movlw   low(sed_setup)
        movwf   TBLPTRL
si_command:
        tblrd*+
        movf    TABLAT, W
        bz      si_clear
        call    sed_command
        tblrd*+
        movff   TABLAT, tmp3
si_param:
        movf    tmp3, W
        bz      si_command
        tblrd*+
        movf    TABLAT, W
        call    sed_data
        decf    tmp3, F
        bra     si_param
si_clear:
        movlw   0x46                    ; CSRW 0, then the picture cleared
        call    sed_command
        movlw   0
        call    sed_data
        movlw   0
        call    sed_data
        movlw   0x42
        call    sed_command
        movlw   high(TOTAL)
        movwf   tmp2
        movlw   low(TOTAL)
        movwf   tmp
sc_byte:
        movlw   0
        call    sed_data
        decf    tmp, F
        movlw   0
        subwfb  tmp2, F
        movf    tmp, W
        iorwf   tmp2, W
        bnz     sc_byte
        movlw   0x59                    ; DISP ON: layer 1 on, cursor off
        call    sed_command
        movlw   0x04
        call    sed_data
        bsf     LATE, T6_CE
        return

SED_CR          equ     LCD_W / 8 - 1
sed_setup:
        ; SYSTEM SET: no top-line correction, 8 x 8 cells, C/R, TC/R, L/F, address pitch
        db      0x40, 8, 0x30, 0x87, 0x07, SED_CR, SED_CR + 4, LCD_H - 1, LCD_W / 8, 0
        ; SCROLL: layer 1 at 0 with LCD_H lines, the other layers out of the way
        db      0x44, 10, 0, 0, LCD_H - 1, 0, 0x40, LCD_H - 1, 0, 0x60, 0, 0x70
        ; (db pads a line of an odd number of bytes: every line here is even)
        ; HDOT SCR: no horizontal scroll; OVLAY: OR, layer 1 graphics
        db      0x5A, 1, 0, 0x5B, 1, 0x04
        ; CSRDIR: to the right; DISP OFF while it is cleared; the end
        db      0x4C, 0, 0x58, 1, 0, 0

; A0 stays low (data) between commands; /CS is low only while the SED1330 is written.
sed_command:
        movwf   lcd_b
        rcall   sed_ready
        bsf     LATE, T6_CD
        bra     strobe_write
sed_data:
        movwf   lcd_b
        rcall   sed_ready
                                        ; on into strobe_write
  endif
; The T6963C's and the SED1330's write: lcd_b on the bus, /WR pulsed, C/D (A0) back to
; data.
strobe_write:
        movf    lcd_b, W
        movwf   LATD
        bcf     LATE, T6_WR
        nop
        bsf     LATE, T6_WR                     ; taken on the rising edge
        bcf     LATE, T6_CD
  ifdef LCD_WRITE_ONLY
        WAIT_US T6_WAIT_US
  endif
        return


  if KS_OK
; KS0108: the picture is page by page (8 rows), each page from the left; bit 0 is the
; top row of a page. Chip = column / 64, plus KS_ACROSS for the lower half of 128 rows.
ks_chunk:
        bsf     flags, READDR
ksc_byte:
        movf    ks_x, W
        andlw   63
        bz      ksc_address
        btfss   flags, READDR
        bra     ksc_data
ksc_address:
        bcf     flags, READDR
        call    ks_address
ksc_data:
        movf    POSTINC0, W
        call    ks_data
        incf    ks_x, F
    if LCD_W == 256
        bnz     ksc_next
    else
        movf    ks_x, W
        xorlw   LCD_W
        bnz     ksc_next
        clrf    ks_x
    endif
        incf    ks_page, F
ksc_next:
        decfsz  lc_n, F
        bra     ksc_byte
        return

; Selects the chip of ks_x, ks_page and sets its page and column.
ks_address:
        movf    ks_x, W
        andlw   0xC0
        swapf   WREG, W
        rrncf   WREG, W
        rrncf   WREG, W
        movwf   tmp
    if KS_DOWN > 1
        btfss   ks_page, 3
        bra     ka_select
        movlw   KS_ACROSS
        addwf   tmp, F
ka_select:
    endif
        movf    tmp, W
        call    ks_select
        movf    ks_page, W
        andlw   7
        iorlw   0xB8                    ; set page
        call    ks_command
        movf    ks_x, W
        andlw   63
        iorlw   0x40                    ; set column
        goto    ks_command

; Chip W (0..3) selected, the others not.
ks_select:
        movwf   tmp
        movlw   0x04
        btfsc   tmp, 0
        movlw   0x08
        btfsc   tmp, 1
        rlncf   WREG, W
        btfsc   tmp, 1
        rlncf   WREG, W
    ifdef KS_CS_LOW
        xorlw   CS_MASK
    endif
        movwf   tmp
        movf    LATB, W
        andlw   ~CS_MASK
        iorwf   tmp, W
        movwf   LATB
        return

; D/I stays high (data) between commands. Every write waits for the selected chip's
; BUSY to clear.
ks_command:
        movwf   lcd_b
        rcall   ks_ready
        bcf     LATB, KS_DI
        rcall   ks_write
        bsf     LATB, KS_DI
        return
ks_data:
        movwf   lcd_b
        rcall   ks_ready
ks_write:
        movf    lcd_b, W
        movwf   LATD
        bsf     LATB, KS_E
        WAIT_CYCLES (450 * MHZ + 999) / 1000 - 1        ; E high at least 450 ns
        bcf     LATB, KS_E                              ; taken on the falling edge
  ifdef LCD_WRITE_ONLY
        WAIT_US KS_WAIT_US
  else
        WAIT_CYCLES (550 * MHZ + 999) / 1000            ; E cycle at least 1000 ns
  endif
        return

; Reads the selected chip's status (D/I low, R/W high) until BUSY (DB7) is clear.
ks_ready:
  ifndef LCD_WRITE_ONLY
        btfsc   flags, ABSENT
        return
        setf    TRISD
        bcf     LATB, KS_DI
        bsf     LATA, KS_RW
        clrf    lcd_try
kr_poll:
        bsf     LATB, KS_E
        WAIT_CYCLES (450 * MHZ + 999) / 1000 - 1        ; E high 450 ns, data out in 320
        movf    PORTD, W
        bcf     LATB, KS_E
        andlw   0x80
        bz      kr_ready
        WAIT_CYCLES (550 * MHZ + 999) / 1000            ; E cycle at least 1000 ns
        decfsz  lcd_try, F
        bra     kr_poll
        bcf     LATA, KS_RW
        bsf     LATB, KS_DI
        clrf    TRISD
        goto    lcd_silent
kr_ready:
        bcf     LATA, KS_RW
        bsf     LATB, KS_DI
        clrf    TRISD
        WAIT_CYCLES (550 * MHZ + 999) / 1000            ; E cycle at least 1000 ns
  endif
        return

; Every chip on, from line 0, cleared.
ks_init:
        clrf    tmp3
ki_chip:
        movf    tmp3, W
        call    ks_select
        movlw   0x3F                    ; display on
        call    ks_command
        movlw   0xC0                    ; start line 0
        call    ks_command
        clrf    tmp2
ki_page:
        movf    tmp2, W
        iorlw   0xB8
        call    ks_command
        movlw   0x40
        call    ks_command
        movlw   64
        movwf   lc_n
ki_byte:
        movlw   0
        call    ks_data
        decfsz  lc_n, F
        bra     ki_byte
        incf    tmp2, F
        btfss   tmp2, 3
        bra     ki_page
        incf    tmp3, F
        movlw   KS_CHIPS
        cpfseq  tmp3
        bra     ki_chip
        return
  endif

; ---------------------------------------------------------------------------------
; 24LC256 on a bit-banged I2C bus (100 kHz): the lines are only ever pulled low or
; let go, with pull-up resistors on the board.

; The nbuf bytes of BUF at ee_h:ee_l, a page write per 64-byte page they touch.
ee_chunk:
        lfsr    0, BUF
        movff   nbuf, ee_n
ec_page:
        movf    ee_l, W                 ; room left in this page
        andlw   EE_PAGE - 1
        sublw   EE_PAGE
        movwf   ee_k
        movf    ee_n, W
        cpfslt  ee_k                    ; room < left: fill the page
        movwf   ee_k                    ; else the rest
        call    ee_select
        movf    ee_k, W
        subwf   ee_n, F
        addwf   ee_l, F
        movlw   0
        addwfc  ee_h, F
ec_byte:
        movf    POSTINC0, W
        call    i2c_write
        btfss   STATUS, Z
        goto    err_eeprom
        decfsz  ee_k, F
        bra     ec_byte
        call    i2c_stop                ; starts the write cycle
        movf    ee_n, W
        bnz     ec_page
        return

; Addresses the EEPROM at ee_h:ee_l for writing, waiting while it finishes a write
; cycle (it does not acknowledge meanwhile; at most 5 ms).
ee_select:
        rcall   ee_poll
        bra     es_acked

; Waits until the EEPROM has finished its write cycle.
ee_idle:
        rcall   ee_poll
        goto    i2c_stop

; Start and control byte until the EEPROM acknowledges (the bus is then its own).
ee_poll:
        movlw   250
        movwf   ee_try
es_try:
        call    i2c_start
        movlw   EE_WRITE
        call    i2c_write
        btfsc   STATUS, Z
        return
        call    i2c_stop
        WAIT_US 40
        decfsz  ee_try, F
        bra     es_try
        goto    err_eeprom
es_acked:
        movf    ee_h, W
        call    i2c_write
        btfss   STATUS, Z
        goto    err_eeprom
        movf    ee_l, W
        call    i2c_write
        btfss   STATUS, Z
        goto    err_eeprom
        return

i2c_start:
        SDA_HIGH
        I2C_HALF
        SCL_HIGH
        I2C_HALF
        SDA_LOW
        I2C_HALF
        SCL_LOW
        return

i2c_stop:
        SDA_LOW
        I2C_HALF
        SCL_HIGH
        I2C_HALF
        SDA_HIGH
        I2C_HALF
        return

; Sends W; Z set when the byte was acknowledged.
i2c_write:
        movwf   i2c_b
        movlw   8
        movwf   i2c_cnt
iw_bit:
        rlcf    i2c_b, F
        bc      iw_one
        SDA_LOW
        bra     iw_clock
iw_one:
        SDA_HIGH
iw_clock:
        I2C_HALF
        SCL_HIGH
        I2C_HALF
        SCL_LOW
        decfsz  i2c_cnt, F
        bra     iw_bit
        SDA_HIGH                        ; the acknowledge bit
        I2C_HALF
        SCL_HIGH
        I2C_HALF
        movlw   0
        btfsc   PORTC, SDA
        movlw   1
        SCL_LOW
        iorlw   0
        return

; Reads a byte into W; acknowledges it unless W was 1 on the call.
i2c_read:
        movwf   i2c_ack
        SDA_HIGH
        movlw   8
        movwf   i2c_cnt
        clrf    i2c_b
ir_bit:
        I2C_HALF
        SCL_HIGH
        I2C_HALF
        bcf     STATUS, C
        btfsc   PORTC, SDA
        bsf     STATUS, C
        rlcf    i2c_b, F
        SCL_LOW
        decfsz  i2c_cnt, F
        bra     ir_bit
        movf    i2c_ack, W
        bnz     ir_nack
        SDA_LOW
ir_nack:
        I2C_HALF
        SCL_HIGH
        I2C_HALF
        SCL_LOW
        SDA_HIGH
        movf    i2c_b, W
        return

; ---------------------------------------------------------------------------------
; Texts

m_ready         db      "TAVREL PIC ", 0
m_ready2        db      " ready", 0
m_ok            db      "OK ", 0
m_err           db      "ERR ", 0
m_to_lcd        db      " bytes to LCD", 0
m_to_eeprom     db      " bytes to EEPROM at ", 0
m_from_eeprom   db      " bytes from EEPROM at ", 0
m_bytes         db      " bytes", 0
m_overrun       db      "ERR overrun at character ", 0
m_overrun2      db      ": transmit delay too short", 0
m_overrun_idle  db      "ERR overrun", 0
m_framing       db      "ERR framing error at character ", 0
m_framing2      db      ": check the speed", 0
m_framing_idle  db      "ERR framing error: check the speed", 0
m_timeout       db      "ERR nothing came after character ", 0
m_character     db      "ERR character ", 0
m_not_hex       db      " is not a hex digit", 0
m_mode          db      "ERR mode ", 0
m_mode2         db      " does not fit this ", 0
m_header        db      "ERR header at character ", 0
m_chunk         db      "ERR chunk ", 0
m_short         db      " is short: wait character at character ", 0
m_long          db      " is long: no wait character at character ", 0
m_early         db      "ERR picture ends at character ", 0
m_after         db      " after ", 0
m_of            db      " of ", 0
m_more          db      "ERR more data at character ", 0
m_more2         db      ": ", 0
m_takes         db      " takes ", 0
m_room          db      " do not fit the EEPROM from ", 0
m_eeprom        db      "ERR EEPROM does not answer", 0
m_lcd           db      "ERR LCD does not answer", 0
m_cut           db      "ERR picture cut at character ", 0
m_command       db      "ERR display command at character ", 0
m_display       db      "ERR display command does not fit this ", 0

        END
