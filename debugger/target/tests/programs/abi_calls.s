; Calls and returns for the simulator's ABI check: each case starts at its
; label with SP at 0x7FFF and X at 0x1234, and ends at done.
	org	$8000
good:	jsr	keeps
	pshx
	jsr	c_msps		; releases the two bytes pushed, keeps X
	dc.b	2
	jsr	c_jctab		; pulls its return address and jumps
	jsr	c_lfoo		; a routine whose helper changes X
	swi
	bsr	keeps
	bra	done
xbad:	jsr	clobber
	bra	done
spbad:	ldd	#done
	pshb
	psha
	jsr	dropper
	bra	done
routinebad: jsr	c_bad
	bra	done
irqbad:	ldd	#badirq
	std	$FFF6
	swi
	bra	done
elsewhere: jsr	leaves
	bra	done
released: jsr	drops
	bra	done
inlinebad: jsr	c_idivb
	dc.b	3
	bra	done
switched: lds	#$7000		; a call on another stack, returned before
	jsr	keeps		; the switch back
	lds	#$7FFF
	bra	done
done:	bra	done

keeps:	pshx
	ldx	#0
	pulx
	rts
clobber: ldx	#$2000
	rts
dropper: ins			; drops its return address: returns to done
	ins
	rts
leaves:	ldd	#done		; returns to done with the SP of the call
	tsy
	std	0,y
	rts
drops:	ins			; drops its return address, then calls
	ins
	jsr	keeps
	bra	done
stale:	ldd	#done		; a return without a call
	pshb
	psha
	rts
c_msps:	puly			; at the count
	iny
	ins
	ins
	pshy
	rts
c_jctab: puly
	jmp	0,y
c_lfoo:	pshx
	bsr	helper
	pulx
	rts
helper:	ldx	#0
	rts
c_bad:	ldx	#0
	rts
c_idivb: rts			; back at its count, not past it
okirq:	rti
badirq:	tsx
	clr	3,x
	clr	4,x
	rti

	org	$FFF6
	dc.w	okirq
	org	$FFFE
	dc.w	stale		; where a reset goes on
