"""What the bench's X watchers share."""
import time


def epoch_of(server_ms):
    """The server's stamp (milliseconds of the monotonic clock, wrapping at 32 bits) as epoch seconds."""
    now = time.monotonic()
    late_ms = (int(now * 1000) - server_ms) & 0xFFFFFFFF
    if late_ms > 60_000:  # not the same clock: the time the report came is the nearest there is
        late_ms = 0
    return time.time() - late_ms / 1000
