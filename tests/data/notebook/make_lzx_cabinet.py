# Makes Lzx.vrk: a cabinet whose folder is LZX-compressed (one uncompressed LZX block), as
# no Debian tool writes LZX. cabextract -t and gcab -x both accept the result.
import struct
index = (b'<Notebook>\r\n  <Notes>\r\n    <Note ID="0" ParentID="0" Locked="False" Caption="Lzx" Created="1/2/2026 3:04:05 PM">\r\n'
         b'      <Tags/>\r\n      <Links/>\r\n    </Note>\r\n    <Note ID="N1" ParentID="0" Locked="False" Caption="Packed with LZX">\r\n'
         b'      <Tags/>\r\n      <Links/>\r\n    </Note>\r\n  </Notes>\r\n</Notebook>\r\n')
body = b'{\\rtf1\\ansi LZX body}'
files = [(b'Lzx.ntb', index), (b'N1.note', body)]
data = b''.join(d for _, d in files)
size = len(data)
# LZX: E8 flag (1 bit, 0), block type 3 (uncompressed), 24-bit size, padding to 16 bits.
bits = '0' + '011' + format(size, '024b') + '0000'
words = [int(bits[i:i+16], 2) for i in range(0, 32, 16)]
stream = b''.join(struct.pack('<H', w) for w in words)
stream += struct.pack('<III', 1, 1, 1) + data
if len(stream) % 2:
    stream += b'\0'
cffiles = b''
off = 0
for name, d in files:
    cffiles += struct.pack('<IIHHHH', len(d), off, 0, (2026-1980)<<9 | 1<<5 | 2, 15<<11 | 4<<5 | 2, 0x20) + name + b'\0'
    off += len(d)
coffFiles = 36 + 8
coffData = coffFiles + len(cffiles)
def cks(data, c):
    n = len(data) // 4
    for i in range(n):
        c ^= struct.unpack_from('<I', data, 4*i)[0]
    rest = data[4*n:]
    ul = 0
    if len(rest) == 3: ul = rest[0] << 16 | rest[1] << 8 | rest[2]
    elif len(rest) == 2: ul = rest[0] << 8 | rest[1]
    elif len(rest) == 1: ul = rest[0]
    return c ^ ul
sizes = struct.pack('<HH', len(stream), size)
csum = cks(sizes, cks(stream, 0))
cfdata = struct.pack('<I', csum) + sizes + stream
total = coffData + len(cfdata)
header = b'MSCF' + struct.pack('<IIIIIBBHHHHH', 0, total, 0, coffFiles, 0, 3, 1, 1, len(files), 0, 0, 0)
folder = struct.pack('<IHH', coffData, 1, 0x0F03)
open('Lzx.vrk', 'wb').write(header + folder + cffiles + cfdata)
