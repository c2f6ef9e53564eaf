clRed
clBtnFace
clNone
  -0x00000000FF
255xff
