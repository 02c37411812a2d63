# The same "check" exchanges as the engine's, through pyserial (Debian's python3-serial):
#   pyserial_exchange.py DEVICE WARMUP COUNT  -> one time in microseconds per exchange, per line
import sys
import time

import serial

device, warm_up, count = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
frames = [b"!0Q\r", b"!0?\r"]
with serial.Serial(device, 115200, timeout=1) as port:
    for i in range(warm_up + count):
        for frame in frames:
            start = time.perf_counter()
            port.write(frame)
            reply = port.read_until(b"\r")
            took = (time.perf_counter() - start) * 1e6
            if not reply.endswith(b"\r"):
                sys.exit("the unit did not answer pyserial")
            if i >= warm_up:
                print(f"{took:.1f}")
